#pragma once

// IPlugVST3View: the editor view that a Linux host embeds (platform type "X11EmbedWindowID").

#include "platform/vst3/FUnknownImpl.h"
#include "platform/vst3/PlugView.h"

#include <memory>

namespace iplug
{
class IPlugVST3;
class RunLoopConnection;
namespace igraphics
{
class IGraphics;
class IGraphicsX11;
} // namespace igraphics

/**
 * The editor of a plug-in that installed a graphics factory. attached() opens the editor
 * (IEditorDelegate::OpenEditor) in a child window of the host's window and registers the X
 * connection and a frame timer with the host's IRunLoop (queried from the IPlugFrame); every
 * tick handles waiting X events, runs the tasks posted for the GUI thread, flushes the host's
 * parameter changes to the controls and runs the frame loop. removed() unregisters both and
 * closes the editor, which destroys the window and the X connection. The size is the context's
 * size times its scale; a scale change asks the host to resize through IPlugFrame::resizeView.
 * Holds a reference to the plug-in. Everything on the host's GUI thread; no thread of its own.
 */
class IPlugVST3View final : public Steinberg::FUnknownImpl<Steinberg::IPlugView>
{
public:
    explicit IPlugVST3View (IPlugVST3& plug);
    ~IPlugVST3View() override;

    Steinberg::tresult PLUGIN_API isPlatformTypeSupported (Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API attached (void* parent, Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API removed() override;
    Steinberg::tresult PLUGIN_API onWheel (float distance) override;
    Steinberg::tresult PLUGIN_API onKeyDown (Steinberg::char16 key, Steinberg::int16 keyCode,
                                             Steinberg::int16 modifiers) override;
    Steinberg::tresult PLUGIN_API onKeyUp (Steinberg::char16 key, Steinberg::int16 keyCode,
                                           Steinberg::int16 modifiers) override;
    Steinberg::tresult PLUGIN_API getSize (Steinberg::ViewRect* size) override;
    Steinberg::tresult PLUGIN_API onSize (Steinberg::ViewRect* newSize) override;
    Steinberg::tresult PLUGIN_API onFocus (Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API setFrame (Steinberg::IPlugFrame* frame) override;
    Steinberg::tresult PLUGIN_API canResize() override;
    Steinberg::tresult PLUGIN_API checkSizeConstraint (Steinberg::ViewRect* rect) override;

    /** Milliseconds between two ticks of the frame timer. */
    static constexpr Steinberg::uint64 kTimerIntervalMs = 16;

private:
    void tick() noexcept;
    void readEvents() noexcept;
    void askHostForSize (int widthPixels, int heightPixels);
    void close() noexcept;
    /** The size in pixels: the open context's, else the remembered one. */
    void currentSize (int& widthPixels, int& heightPixels) const;

    IPlugVST3& plug;
    Steinberg::IPtr<Steinberg::IPlugFrame> frame;
    std::unique_ptr<RunLoopConnection> connection;
    igraphics::IGraphics* graphics = nullptr;
    igraphics::IGraphicsX11* window = nullptr;
    int hostWidth = 0;
    int hostHeight = 0;
    bool reportedFailure = false;
};
} // namespace iplug

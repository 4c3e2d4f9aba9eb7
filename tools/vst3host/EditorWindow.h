#pragma once

// EditorWindow: a plug-in's editor view in a plain X11 top-level window of this host.

#include "platform/vst3/PlugView.h"
#include "tools/vst3host/PlugFrame.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace qm::vst3host
{
class Plugin;

/** RGB pixels (0x00RRGGBB, row-major) of a window. */
struct Capture
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at (int x, int y) const
    {
        return pixels[static_cast<std::size_t> (y) * static_cast<std::size_t> (width) +
                      static_cast<std::size_t> (x)];
    }
};

/**
 * Opens the controller's "editor" view the way a Linux host does: its own X connection, a
 * mapped top-level window, setFrame with a PlugFrame that serves the run loop, getSize, the
 * window sized to it, attached with the window's id; resize requests resize the window and call
 * onSize. Destruction calls removed, setFrame (null) and releases the view, then destroys the
 * window and closes the connection. Throws HostError when the plug-in has no view, refuses the
 * platform type or the attachment, or there is no X display. [GUI thread]
 */
class EditorWindow
{
public:
    /** displayName empty: $DISPLAY. */
    explicit EditorWindow (Plugin& plugin, const std::string& displayName = {});
    ~EditorWindow();
    EditorWindow (const EditorWindow&) = delete;
    EditorWindow& operator= (const EditorWindow&) = delete;

    /** Calls removed() now (as a host closing the window does); the window stays. */
    void detach();
    /** Runs the run loop (the view's timers and events) for `duration`. */
    void pump (std::chrono::milliseconds duration);
    /** The host's connection and top-level window. */
    Display* display() const noexcept { return xDisplay; }
    unsigned long topLevel() const noexcept { return window; }
    /** The view's own window inside the top-level one (0 when there is none). */
    unsigned long editorWindow() const;
    /** Child windows of the top-level window now. */
    int childWindowCount() const;
    /** The size the view reported or asked for last. */
    Steinberg::ViewRect size() const noexcept { return viewSize; }
    /** The view (while the window lives). */
    Steinberg::IPlugView* view() const noexcept { return plugView.get(); }
    /** The frame and run loop given to the view. */
    PlugFrame& frame() const noexcept { return *plugFrame.get(); }
    /** Pixels of the view's window as the X server shows them. */
    Capture capture() const;

private:
    bool onResize (Steinberg::IPlugView* view, Steinberg::ViewRect& rect);

    Display* xDisplay = nullptr;
    unsigned long window = 0;
    Steinberg::IPtr<Steinberg::IPlugView> plugView;
    Steinberg::IPtr<PlugFrame> plugFrame;
    Steinberg::ViewRect viewSize;
    bool attached = false;
};
} // namespace qm::vst3host

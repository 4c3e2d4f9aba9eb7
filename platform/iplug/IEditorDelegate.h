#pragma once

// IEditorDelegate: the parameters and the editor-facing side of a plug-in.

#include "platform/iplug/IParam.h"
#include "platform/iplug/IPlugConstants.h"
#include "platform/iplug/UITask.h"
#include "platform/iplug/igraphics/IGEditorDelegate.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace iplug::igraphics
{
class IGraphics;
}

namespace iplug
{
class UITaskQueue;

/**
 * Owns the parameters, carries values between the plug-in and its editor, and owns the editor's
 * graphics context while the window is open. It is the graphics layer's delegate: controls reach
 * the plug-in through it, and a context's GetDelegate() is the plug-in object itself.
 *
 * The plug-in installs mMakeGraphicsFunc (the graphics factory) and mLayoutFunc; the editor view
 * calls OpenEditor when the host shows the window and CloseEditor when it goes away.
 */
class IEditorDelegate : public igraphics::IGEditorDelegate
{
public:
    /** Creates the editor's graphics context: owned by the framework from then on. */
    using GraphicsFactory = std::function<std::unique_ptr<igraphics::IGraphics>()>;
    /** Builds the editor's controls in a new graphics context. */
    using LayoutFunction = std::function<void (igraphics::IGraphics*)>;

    /** Creates nParams undeclared parameters (declare them with IParam::Init...). */
    explicit IEditorDelegate (int nParams);
    IEditorDelegate (const IEditorDelegate&) = delete;
    IEditorDelegate& operator= (const IEditorDelegate&) = delete;
    ~IEditorDelegate() override;

    /** Number of plug-in parameters. */
    int NParams() const noexcept { return static_cast<int> (params.size()); }
    /** Parameter paramIdx, or null when out of range. Any thread. */
    IParam* GetParam (int paramIdx) noexcept;
    /** Parameter paramIdx, or null when out of range. Any thread. */
    const IParam* GetParam (int paramIdx) const noexcept override;

    // ---- the graphics layer's view of the parameters (main thread)
    std::string GetParamDisplay (int paramIdx, bool withLabel) const override;
    std::optional<double> GetParamNormalized (int paramIdx) const override;
    std::optional<double> GetParamDefaultNormalized (int paramIdx) const override;
    std::optional<double> ParamTextToNormalized (int paramIdx,
                                                 const std::string& text) const override;

    /** A parameter took a new value; runs on the thread of the change (audio thread for host
     * automation, before the block). Must not allocate or lock. */
    virtual void OnParamChange (int /*paramIdx*/, EParamSource /*source*/, int /*sampleOffset*/) {}
    /** A parameter value reached the editor side; never on the audio thread. */
    virtual void OnParamChangeUI (int /*paramIdx*/, EParamSource /*source*/) {}
    /** The editor has been laid out and opened; main thread. */
    virtual void OnUIOpen() {}
    /** The editor is about to close (its context still exists); main thread. */
    virtual void OnUIClose() {}
    /** After a state restore: sends every parameter to the editor side. */
    virtual void OnRestoreState();

    /** Sends a parameter's value to the editor: moves linked controls (when open) and calls
     * OnParamChangeUI with kDelegate. value is normalised when normalized, else plain. Main
     * thread. */
    void SendParameterValueFromDelegate (int paramIdx, double value, bool normalized);

    /** An edit in the editor: sets the parameter, calls OnParamChange (kUI) and tells the host.
     * Main thread; wrap a gesture in Begin/End. */
    void SendParameterValueFromUI (int paramIdx, double normalizedValue) override;
    /** Starts a gesture on paramIdx (host beginEdit). Main thread. */
    void BeginInformHostOfParamChangeFromUI (int /*paramIdx*/) override {}
    /** Ends a gesture on paramIdx (host endEdit). Main thread. */
    void EndInformHostOfParamChangeFromUI (int /*paramIdx*/) override {}

    // ---- the editor window

    /** True when a graphics factory is installed. */
    bool HasEditorFactory() const noexcept { return static_cast<bool> (mMakeGraphicsFunc); }
    /**
     * Opens the editor: creates the graphics context with the factory, applies the remembered
     * size and scale, adds the bundle's resource folder, makes it GetUI(), runs the layout
     * function and then OnUIOpen. Returns the context, or null when there is no
     * factory or it made none. An exception from the layout or OnUIOpen closes the editor again
     * and leaves the call. The calling thread becomes the GUI thread. [main thread]
     */
    igraphics::IGraphics* OpenEditor();
    /** Closes the open editor: runs the waiting UI tasks, calls OnUIClose, remembers size and
     *  scale, disconnects and destroys the context. Nothing when closed. [main thread] */
    void CloseEditor();

    /** The folder of the editor's fonts and images for a plug-in that is not loaded from a
     *  bundle (tools and tests that link it); empty (the default): the bundle's own
     *  Contents/Resources. Takes effect at the next opening. [main thread] */
    void SetResourceFolder (std::string folder) { resourceFolder = std::move (folder); }

    /** The open editor's graphics context, or null while closed. Any thread. */
    igraphics::IGraphics* GetUI() const noexcept { return ui.load (std::memory_order_acquire); }

    /** Remembered editor size in units and scale (kept across openings). Main thread. */
    void SetEditorSize (int width, int height, float scale) noexcept;
    int GetEditorWidth() const noexcept { return editorWidth; }
    int GetEditorHeight() const noexcept { return editorHeight; }
    float GetEditorScale() const noexcept { return editorScale; }

    // ---- work for the GUI thread

    /**
     * Runs task on the GUI thread: at once when called there outside a frame of the editor,
     * otherwise at the editor's next frame. Without an open editor a task from another thread is
     * dropped (editor steps have nothing to act on then; the next opening rebuilds the editor).
     * True when it ran or was queued; false when dropped or the queue was full. Never allocates
     * once the calling thread has posted before. [any thread]
     */
    bool RunOnUIThread (UITask task);
    /** True on the thread that runs the editor (the one that last opened it). Any thread. */
    bool IsUIThread() const noexcept;
    /** Runs the tasks waiting for the GUI thread; the editor view calls it every frame. */
    void RunUITasks();

    /** Marks the editor busy (inside a frame) while it lives: RunOnUIThread queues then. */
    class UIBusyScope
    {
    public:
        explicit UIBusyScope (IEditorDelegate& d) noexcept
            : delegate (d)
        {
            ++delegate.uiBusy;
        }
        ~UIBusyScope() { --delegate.uiBusy; }
        UIBusyScope (const UIBusyScope&) = delete;
        UIBusyScope& operator= (const UIBusyScope&) = delete;

    private:
        IEditorDelegate& delegate;
    };

    /** Shows in the open editor every parameter marked since the last call (automation on the
     * audio thread, values sent from another thread): moves its linked controls to the current
     * value and calls OnParamChangeUI (kHost). However often a parameter changed, it is shown
     * once, with its latest value. [GUI thread, every frame] */
    void FlushParamChangesToUI();

    /** Creates the editor's graphics context; installed by the plug-in. */
    GraphicsFactory mMakeGraphicsFunc;
    /** Builds the editor's controls in a new graphics context; installed by the plug-in. */
    LayoutFunction mLayoutFunc;
    /** Moves the open editor's controls linked to a parameter to a normalised value: at once on
     * the GUI thread, at the next frame when called from another thread; nothing while closed.
     * Installed by the framework for the delegate's whole life. Any thread. */
    std::function<void (int paramIdx, double normalizedValue)> mParamToUIFunc;

protected:
    /** Tells the host about an edit from the editor (performEdit). */
    virtual void InformHostOfParamChange (int /*paramIdx*/, double /*normalizedValue*/) {}
    /** Marks a parameter for the editor's next frame; call after storing its value. [any thread,
     * the audio thread included: no allocation, no lock] */
    void markParamForUI (int paramIdx) noexcept;
    /** Drops a parameter's mark: its value has just been shown. [GUI thread] */
    void clearParamForUI (int paramIdx) noexcept;

private:
    void disconnectEditor() noexcept;
    void moveControls (int paramIdx, double normalizedValue);

    std::vector<std::unique_ptr<IParam>> params;
    // One flag per parameter: changed on another thread, not yet shown in the editor.
    std::unique_ptr<std::atomic<bool>[]> pendingUI;
    std::unique_ptr<igraphics::IGraphics> graphics;
    std::atomic<igraphics::IGraphics*> ui{nullptr};
    std::unique_ptr<UITaskQueue> uiTasks;
    std::atomic<std::thread::id> uiThread{};
    int uiBusy = 0;
    std::string resourceFolder;
    int editorWidth = 0;
    int editorHeight = 0;
    float editorScale = 1.0f;
};
} // namespace iplug

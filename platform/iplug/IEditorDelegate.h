#pragma once

// IEditorDelegate: the parameters and the editor-facing side of a plug-in.

#include "platform/iplug/IParam.h"
#include "platform/iplug/IPlugConstants.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace iplug::igraphics
{
class IGraphics;
}

namespace iplug
{
/**
 * Owns the parameters and carries values between the plug-in and its editor. The graphics layer
 * installs mParamToUIFunc while an editor is open; the plug-in installs mMakeGraphicsFunc and
 * mLayoutFunc, which the editor view calls when the window opens.
 */
class IEditorDelegate
{
public:
    /** Creates nParams undeclared parameters (declare them with IParam::Init...). */
    explicit IEditorDelegate (int nParams);
    IEditorDelegate (const IEditorDelegate&) = delete;
    IEditorDelegate& operator= (const IEditorDelegate&) = delete;
    virtual ~IEditorDelegate();

    /** Number of plug-in parameters. */
    int NParams() const noexcept { return static_cast<int> (params.size()); }
    /** Parameter paramIdx, or null when out of range. Any thread. */
    IParam* GetParam (int paramIdx) noexcept;
    /** Parameter paramIdx, or null when out of range. Any thread. */
    const IParam* GetParam (int paramIdx) const noexcept;

    /** A parameter took a new value; runs on the thread of the change (audio thread for host
     * automation, before the block). Must not allocate or lock. */
    virtual void OnParamChange (int /*paramIdx*/, EParamSource /*source*/, int /*sampleOffset*/) {}
    /** A parameter value reached the editor side; never on the audio thread. */
    virtual void OnParamChangeUI (int /*paramIdx*/, EParamSource /*source*/) {}
    /** The editor has been laid out and opened; main thread. */
    virtual void OnUIOpen() {}
    /** The editor is about to close; main thread. */
    virtual void OnUIClose() {}
    /** After a state restore: sends every parameter to the editor side. */
    virtual void OnRestoreState();

    /** Sends a parameter's value to the editor: moves linked controls (when open) and calls
     * OnParamChangeUI with kDelegate. value is normalised when normalized, else plain. Main
     * thread. */
    void SendParameterValueFromDelegate (int paramIdx, double value, bool normalized);

    /** An edit in the editor: sets the parameter, calls OnParamChange (kUI) and tells the host.
     * Main thread; wrap a gesture in Begin/End. */
    virtual void SendParameterValueFromUI (int paramIdx, double normalizedValue);
    /** Starts a gesture on paramIdx (host beginEdit). Main thread. */
    virtual void BeginInformHostOfParamChangeFromUI (int /*paramIdx*/) {}
    /** Ends a gesture on paramIdx (host endEdit). Main thread. */
    virtual void EndInformHostOfParamChangeFromUI (int /*paramIdx*/) {}

    /** The open editor's graphics context, or null while closed. Any thread. */
    igraphics::IGraphics* GetUI() const noexcept { return ui.load (std::memory_order_acquire); }
    /** Set by the editor view when the graphics context is created (null when destroyed). */
    void SetUI (igraphics::IGraphics* graphics) noexcept
    {
        // Release: the context is fully built before other threads see it.
        ui.store (graphics, std::memory_order_release);
    }

    /** Remembered editor size in units and scale (kept across openings). Main thread. */
    void SetEditorSize (int width, int height, float scale) noexcept;
    int GetEditorWidth() const noexcept { return editorWidth; }
    int GetEditorHeight() const noexcept { return editorHeight; }
    float GetEditorScale() const noexcept { return editorScale; }

    /** Creates the editor's graphics context; installed by the plug-in. */
    std::function<igraphics::IGraphics*()> mMakeGraphicsFunc;
    /** Builds the editor's controls in a new graphics context; installed by the plug-in. */
    std::function<void (igraphics::IGraphics*)> mLayoutFunc;
    /** Moves the controls linked to a parameter to a normalised value; installed by the
     * graphics layer while an editor is open. */
    std::function<void (int paramIdx, double normalizedValue)> mParamToUIFunc;

protected:
    /** Tells the host about an edit from the editor (performEdit). */
    virtual void InformHostOfParamChange (int /*paramIdx*/, double /*normalizedValue*/) {}

private:
    std::vector<std::unique_ptr<IParam>> params;
    std::atomic<igraphics::IGraphics*> ui{nullptr};
    int editorWidth = 0;
    int editorHeight = 0;
    float editorScale = 1.0f;
};
} // namespace iplug

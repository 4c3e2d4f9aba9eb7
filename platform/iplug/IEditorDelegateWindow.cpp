// The editor window side of IEditorDelegate: opening and closing the graphics context, and the
// work handed to the GUI thread.

#include "platform/iplug/BundleResources.h"
#include "platform/iplug/IEditorDelegate.h"
#include "platform/iplug/UITaskQueue.h"
#include "platform/iplug/igraphics/IGraphics.h"

#include <cstdio>

namespace iplug
{
igraphics::IGraphics* IEditorDelegate::OpenEditor()
{
    if (graphics || ! mMakeGraphicsFunc)
    {
        return graphics.get();
    }
    // Tasks left from a close that raced with a post belong to the old editor.
    uiTasks->discard();
    uiThread.store (std::this_thread::get_id(), std::memory_order_relaxed);
    std::unique_ptr<igraphics::IGraphics> made = mMakeGraphicsFunc();
    if (! made)
    {
        return nullptr;
    }
    if (editorWidth > 0 && editorHeight > 0)
    {
        made->Resize (editorWidth, editorHeight, editorScale, false);
    }
    if (const std::string folder =
            resourceFolder.empty() ? BundleResourcesFolder() : resourceFolder;
        ! folder.empty())
    {
        made->AddResourcePath (folder);
    }
    else
    {
        std::fprintf (stderr,
                      "%s: no Contents/Resources folder found beside the plug-in module; "
                      "the editor draws without its fonts and images\n",
                      __func__);
    }
    graphics = std::move (made);
    igraphics::IGraphics* g = graphics.get();
    // Release: the context is fully built before other threads see it.
    ui.store (g, std::memory_order_release);
    try
    {
        if (mLayoutFunc)
        {
            mLayoutFunc (g);
        }
        OnUIOpen();
    }
    catch (...)
    {
        disconnectEditor();
        throw;
    }
    g->SetAllControlsDirty();
    g->SetAreaDirty (g->GetBounds());
    return g;
}

void IEditorDelegate::CloseEditor()
{
    if (! graphics)
    {
        return;
    }
    // What was posted while the editor was open still finds it.
    RunUITasks();
    OnUIClose();
    SetEditorSize (graphics->Width(), graphics->Height(), graphics->GetDrawScale());
    disconnectEditor();
}

void IEditorDelegate::disconnectEditor() noexcept
{
    ui.store (nullptr, std::memory_order_release);
    graphics.reset();
}

void IEditorDelegate::moveControls (int paramIdx, double normalized)
{
    // Controls are only ever touched on the GUI thread.
    if (IsUIThread())
    {
        if (igraphics::IGraphics* g = GetUI())
        {
            g->SendParameterValueFromDelegate (paramIdx, normalized);
        }
        return;
    }
    // From another thread the editor shows the parameter's value at its next frame; a mark per
    // parameter, so that no number of changes can overflow anything or leave a stale control.
    (void) normalized;
    markParamForUI (paramIdx);
}

bool IEditorDelegate::RunOnUIThread (UITask task)
{
    if (IsUIThread() && uiBusy == 0)
    {
        task();
        return true;
    }
    if (GetUI() == nullptr)
    {
        return false;
    }
    return uiTasks->post (std::move (task));
}

bool IEditorDelegate::IsUIThread() const noexcept
{
    // Relaxed: only this thread's own id is compared; no data hangs on it.
    return uiThread.load (std::memory_order_relaxed) == std::this_thread::get_id();
}

void IEditorDelegate::RunUITasks()
{
    UIBusyScope busy (*this);
    uiTasks->run();
}
} // namespace iplug

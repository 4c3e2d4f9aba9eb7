/*
 * Routes parameter values between the plug-in, its editor and the host. A change made off the GUI
 * thread sets an atomic flag for that parameter, and a per-frame flush turns the flags into
 * control moves and callbacks. Edits from the editor take the opposite path: store, notify the
 * plug-in, tell the host. Queries by index go through GetParam, so an index out of range ends in
 * an empty result instead of an access.
 */
#include "platform/iplug/IEditorDelegate.h"

#include "platform/iplug/UITaskQueue.h"
#include "platform/iplug/igraphics/IGraphics.h"

#include <algorithm>

namespace iplug
{
// A negative count is treated as zero, since its conversion to size_t would ask for a huge array.
// Flags and parameters share one index, which NParams() bounds for both.
IEditorDelegate::IEditorDelegate (int nParams)
    : pendingUI (
          std::make_unique<std::atomic<bool>[]> (static_cast<std::size_t> (std::max (nParams, 0))))
    , uiTasks (std::make_unique<UITaskQueue>())
{
    // Captures this, which is valid because the delegate can be neither copied nor moved.
    mParamToUIFunc = [this] (int paramIdx, double normalized)
    { moveControls (paramIdx, normalized); };
    for (int i = 0; i < nParams; ++i)
    {
        params.push_back (std::make_unique<IParam>());
        pendingUI[static_cast<std::size_t> (i)].store (false, std::memory_order_relaxed);
    }
}

void IEditorDelegate::markParamForUI (int paramIdx) noexcept
{
    if (paramIdx >= 0 && paramIdx < NParams())
    {
        // Release: the parameter value stored before is visible to the thread that sees the flag.
        pendingUI[static_cast<std::size_t> (paramIdx)].store (true, std::memory_order_release);
    }
}

void IEditorDelegate::clearParamForUI (int paramIdx) noexcept
{
    if (paramIdx >= 0 && paramIdx < NParams())
    {
        // Relaxed is enough here: clearing the flag publishes no data to another thread.
        pendingUI[static_cast<std::size_t> (paramIdx)].store (false, std::memory_order_relaxed);
    }
}

// Must run on the GUI thread: elsewhere moveControls would set the mark again instead of moving
// anything.
void IEditorDelegate::FlushParamChangesToUI()
{
    // The flag is cleared before the value is read. A change that lands in between sets it again
    // and is shown by the next call; clearing afterwards could lose that change.
    for (int i = 0; i < NParams(); ++i)
    {
        // Acquire: pairs with the release in markParamForUI.
        if (pendingUI[static_cast<std::size_t> (i)].exchange (false, std::memory_order_acquire))
        {
            if (mParamToUIFunc && GetUI() != nullptr)
            {
                mParamToUIFunc (i, params[static_cast<std::size_t> (i)]->GetNormalized());
            }
            // Also called while the editor is closed, so the mark is used up either way.
            OnParamChangeUI (i, kHost);
        }
    }
}

// The editor goes before the parameters its controls point at.
IEditorDelegate::~IEditorDelegate() { disconnectEditor(); }

IParam* IEditorDelegate::GetParam (int paramIdx) noexcept
{
    return paramIdx >= 0 && paramIdx < NParams() ? params[static_cast<std::size_t> (paramIdx)].get()
                                                 : nullptr;
}

const IParam* IEditorDelegate::GetParam (int paramIdx) const noexcept
{
    return paramIdx >= 0 && paramIdx < NParams() ? params[static_cast<std::size_t> (paramIdx)].get()
                                                 : nullptr;
}

std::string IEditorDelegate::GetParamDisplay (int paramIdx, bool withLabel) const
{
    std::string display;
    if (const IParam* p = GetParam (paramIdx))
    {
        if (withLabel)
        {
            p->GetDisplayWithLabel (display, true);
        }
        else
        {
            p->GetDisplay (display, true);
        }
    }
    return display;
}

std::optional<double> IEditorDelegate::GetParamNormalized (int paramIdx) const
{
    if (const IParam* p = GetParam (paramIdx))
    {
        return p->GetNormalized();
    }
    return {};
}

std::optional<double> IEditorDelegate::GetParamDefaultNormalized (int paramIdx) const
{
    if (const IParam* p = GetParam (paramIdx))
    {
        return p->GetDefault (true);
    }
    return {};
}

// Empty for an unknown index and for text that StringToValue rejects.
std::optional<double> IEditorDelegate::ParamTextToNormalized (int paramIdx,
                                                              const std::string& text) const
{
    const IParam* p = GetParam (paramIdx);
    double value = 0.0;
    if (p == nullptr || ! p->StringToValue (text, value))
    {
        return {};
    }
    return p->ToNormalized (p->Constrain (value));
}

void IEditorDelegate::OnRestoreState()
{
    for (int i = 0; i < NParams(); ++i)
    {
        SendParameterValueFromDelegate (i, params[static_cast<std::size_t> (i)]->GetNormalized(),
                                        true);
    }
}

// Shows a value without storing it in the parameter or telling the host. A plain -23 in a range of
// -70..24 with a linear shape becomes 47 / 94 = 0.5.
void IEditorDelegate::SendParameterValueFromDelegate (int paramIdx, double value, bool normalized)
{
    const IParam* param = GetParam (paramIdx);
    if (param == nullptr)
    {
        return;
    }
    const double normalizedValue = normalized ? value : param->ToNormalized (value);
    if (mParamToUIFunc && GetUI() != nullptr)
    {
        mParamToUIFunc (paramIdx, normalizedValue);
    }
    OnParamChangeUI (paramIdx, kDelegate);
}

void IEditorDelegate::SendParameterValueFromUI (int paramIdx, double normalizedValue)
{
    IParam* param = GetParam (paramIdx);
    if (param == nullptr)
    {
        return;
    }
    // Stored first, so that OnParamChange and the host see the new value.
    param->SetNormalized (normalizedValue);
    OnParamChange (paramIdx, kUI, -1);
    // The host gets the value read back, not the one passed in: a switch sent 0.7 stores 1 and
    // reports 1.0.
    InformHostOfParamChange (paramIdx, param->GetNormalized());
    OnParamChangeUI (paramIdx, kUI);
}

// OpenEditor applies these only when width and height are both positive; otherwise the new context
// keeps its own size.
void IEditorDelegate::SetEditorSize (int width, int height, float scale) noexcept
{
    editorWidth = width;
    editorHeight = height;
    editorScale = scale;
}
} // namespace iplug

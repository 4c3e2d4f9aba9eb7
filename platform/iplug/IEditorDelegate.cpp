#include "platform/iplug/IEditorDelegate.h"

#include "platform/iplug/UITaskQueue.h"
#include "platform/iplug/igraphics/IGraphics.h"

namespace iplug
{
IEditorDelegate::IEditorDelegate (int nParams)
    : uiTasks (std::make_unique<UITaskQueue>())
{
    mParamToUIFunc = [this] (int paramIdx, double normalized)
    { moveControls (paramIdx, normalized); };
    for (int i = 0; i < nParams; ++i)
    {
        params.push_back (std::make_unique<IParam>());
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
    param->SetNormalized (normalizedValue);
    OnParamChange (paramIdx, kUI, -1);
    InformHostOfParamChange (paramIdx, param->GetNormalized());
    OnParamChangeUI (paramIdx, kUI);
}

void IEditorDelegate::SetEditorSize (int width, int height, float scale) noexcept
{
    editorWidth = width;
    editorHeight = height;
    editorScale = scale;
}
} // namespace iplug

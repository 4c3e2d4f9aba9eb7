#include "platform/iplug/IEditorDelegate.h"

namespace iplug
{
IEditorDelegate::IEditorDelegate (int nParams)
{
    for (int i = 0; i < nParams; ++i)
    {
        params.push_back (std::make_unique<IParam>());
    }
}

IEditorDelegate::~IEditorDelegate() = default;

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

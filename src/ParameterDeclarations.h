#pragma once

// Declares the host parameters of the table on a plug-in or an editor delegate.

#include "platform/iplug/IEditorDelegate.h"
#include "src/Parameters.h"

namespace qm::params
{
/** Declares every parameter of `Parameters` on delegate, which holds ParameterCount of them:
 *  gains in decibels, percentages as linear doubles. [main thread, before use] */
inline void declareParameters (iplug::IEditorDelegate& delegate)
{
    for (std::size_t i = 0; i < ParameterCount; ++i)
    {
        auto const& p = Parameters[i];
        auto* param = delegate.GetParam (static_cast<int> (i));
        if (p.kind == ParameterKind::Gain)
            param->InitGain (p.name, p.defaultValue, p.minValue, p.maxValue, p.step);
        else
            param->InitDouble (p.name, p.defaultValue, p.minValue, p.maxValue, p.step, p.label);
    }
}
} // namespace qm::params

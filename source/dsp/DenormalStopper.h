#pragma once

#include "platform/cpu/DenormalStopper.h"

namespace qm::dsp
{
/** The denormal guard of the processor layer (platform/cpu/DenormalStopper.h): flush-to-zero and
 * denormals-are-zero while it lives, the whole control register restored after it. */
using DenormalStopper = qm::cpu::DenormalStopper;
} // namespace qm::dsp

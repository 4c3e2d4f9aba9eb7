/*
 * Saves the control word on construction and writes it back on destruction, so nested guards must
 * end in reverse order.
 */
#include "platform/cpu/DenormalStopper.h"

#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
#define QM_CPU_HAS_MXCSR 1
#endif

namespace qm::cpu
{
DenormalStopper::DenormalStopper() noexcept
{
#ifdef QM_CPU_HAS_MXCSR
    savedControlWord = _mm_getcsr();
    // The OR keeps the current rounding mode and exception masks.
    _mm_setcsr (savedControlWord | FlushBits);
#endif
}

DenormalStopper::~DenormalStopper()
{
#ifdef QM_CPU_HAS_MXCSR
    _mm_setcsr (savedControlWord);
#endif
}
} // namespace qm::cpu

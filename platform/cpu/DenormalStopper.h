#pragma once

#include <cstdint>

namespace qm::cpu
{
/**
 * Scope guard that switches flush-to-zero and denormals-are-zero on for the calling thread and
 * restores the whole SSE control and status register (MXCSR) on destruction: subnormal operands
 * read as zero and subnormal results become zero, conversions between single and double
 * precision included. Without SSE it does nothing. The plug-in framework holds one over every
 * processed block; never copied.
 */
class DenormalStopper
{
public:
    /** Saves MXCSR and sets its bits 0x8040 (FTZ, DAZ). */
    DenormalStopper() noexcept;
    /** Writes the saved MXCSR back whole. Same thread as the constructor. */
    ~DenormalStopper();

    DenormalStopper (DenormalStopper const&) = delete;
    DenormalStopper& operator= (DenormalStopper const&) = delete;

    /** Bits set while a guard is alive: flush-to-zero (15) and denormals-are-zero (6). */
    static constexpr std::uint32_t FlushBits = 0x8040;

private:
    std::uint32_t savedControlWord = 0;
};
} // namespace qm::cpu

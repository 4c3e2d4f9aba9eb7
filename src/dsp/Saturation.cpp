/*
 * Softens peaks with one divisor per sample, shared by all channels so that their balance is kept.
 * The first pass raises gains to the largest divisor asked for by any channel, and the second
 * divides every channel by it.
 */
#include "src/dsp/Saturation.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace qm::dsp
{
namespace
{
[[gnu::always_inline]] inline void saturateLinkedLoop (IMultiChannelBuffer<double>& buffer,
                                                       gsl::span<double> gains, std::size_t n,
                                                       double t, double drive) noexcept
{
    auto const r = drive / t;
    auto const inverse = 1.0 / r;
    for (std::size_t c = 0; c < buffer.numChannels(); ++c)
    {
        auto const* const __restrict samples = std::as_const (buffer).channel (c).data();
        auto* const __restrict divisors = gains.data();
        for (std::size_t j = 0; j < n; ++j)
        {
            // Below the threshold u is 0 and a / y = a / t < 1 never beats the divisor already
            // there (at least 1), so the loop needs no branch and vectorises.
            auto const a = std::abs (samples[j]);
            // With t = 0.5 and drive = 1, r is 2; a = 1 gives u = 1, s = 28/36, y = 0.889 and a
            // divisor of 1.125.
            auto const u = std::max (a - t, 0.0) * r;
            auto const s = (u * u + 27.0) * u / (u * u * 9.0 + 27.0);
            auto const y = s * inverse + t;
            divisors[j] = std::max (divisors[j], a / y);
        }
    }
    // Starts only after every channel has been measured; otherwise channel 0 would be divided
    // before a louder later channel had raised the divisor.
    for (std::size_t c = 0; c < buffer.numChannels(); ++c)
    {
        auto* const __restrict samples = buffer.channel (c).data();
        auto const* const __restrict divisors = gains.data();
        for (std::size_t j = 0; j < n; ++j)
            samples[j] /= divisors[j];
    }
}
} // namespace

QM_HOT_LOOP_DEFINE (saturateLinked, saturateLinkedLoop,
                    (IMultiChannelBuffer<double> & buffer, gsl::span<double> gains, std::size_t n,
                     double t, double drive),
                    (buffer, gains, n, t, drive))
} // namespace qm::dsp

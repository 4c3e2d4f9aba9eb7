/*
 * Sanitises a block sample by sample without branching out of the loop, counting bad samples per
 * channel rather than per frame.
 */
#include "source/dsp/FiniteCopy.h"

#include <cmath>

namespace qm::dsp
{
std::size_t copyFinite (IMultiChannelBuffer<double> const& input,
                        IMultiChannelBuffer<double>& output, std::size_t n) noexcept
{
    std::size_t nonFinite = 0;
    for (std::size_t c = 0; c < input.numChannels(); ++c)
    {
        auto const* const in = input.channel (c).data();
        auto* const out = output.channel (c).data();
        for (std::size_t j = 0; j < n; ++j)
        {
            // Taken before out[j] is written, which keeps in-place use correct.
            auto const x = in[j];
            auto const magnitude = std::abs (x);
            // NaN fails every comparison, so both tests below treat it as not finite.
            auto const finite = magnitude <= std::numeric_limits<double>::max();
            nonFinite += finite ? 0 : 1;
            // Keeps the sign, so -1e39 becomes about -3.4e38; an infinity is clamped here too, but
            // the next step replaces it with 0.
            auto const clamped =
                magnitude <= FiniteCopyLimit ? x : std::copysign (FiniteCopyLimit, x);
            out[j] = finite ? clamped : 0.0;
        }
    }
    return nonFinite;
}
} // namespace qm::dsp

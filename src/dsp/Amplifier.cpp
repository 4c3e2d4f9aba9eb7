#include "src/dsp/Amplifier.h"

#include "source/dsp/FilteredSmoother.h"
#include "source/dsp/MultiBufferView.h"
#include "source/utils/Overload.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <variant>

namespace qm::dsp
{
Amplifier::Amplifier (double initialGain, double sampleRate, std::size_t numChannels,
                      std::size_t maxBlockSize)
    : clipped (numChannels, maxBlockSize)
    , outputGain (std::make_unique<FilteredSmoother<double>> (initialGain,
                                                              smootherCoefficient (sampleRate)),
                  maxBlockSize, initialGain)
{
    clippedChannels.reserve (numChannels);
    for (std::size_t c = 0; c < numChannels; ++c)
        clippedChannels.push_back (clipped.channel (c).data());
}

void Amplifier::perform (Command const& command) noexcept
{
    std::visit (qm::utils::Overload{[this] (SetThreshold<double> const& c) { threshold = c.value; },
                                    [this] (SetOutputGain<double> const& c)
                                    { outputGain.perform (SetGain<double>{c.value}); },
                                    [] (auto const&) {}},
                command);
}

void Amplifier::process (ProcessingContext<double> context) noexcept
{
    auto const n = context.numSamples;
    auto const t = threshold;
    auto const channels = std::min (context.input->numChannels(), clipped.numChannels());
    for (std::size_t c = 0; c < channels; ++c)
    {
        auto const* const __restrict in = context.input->channel (c).data();
        auto const* const __restrict gains = std::as_const (*context.sideChain).channel (c).data();
        auto* const __restrict out = clipped.channel (c).data();
        for (std::size_t j = 0; j < n; ++j)
        {
            auto const y = in[j] * gains[j];
            // Written so that a value that is not a number passes unchanged.
            out[j] = y > t ? t : (y < -t ? -t : y);
        }
    }
    if (channels == clipped.numChannels())
    {
        outputGain.process ({n, &clipped, context.output, nullptr});
        return;
    }
    // Fewer input channels than built: the gain stage sees only those.
    MultiBufferView<double> const view (channels, clippedChannels.data(), clipped.blockSize());
    outputGain.process ({n, &view, context.output, nullptr});
}
} // namespace qm::dsp

#include "src/dsp/Amplifier.h"

#include "source/utils/Overload.h"
#include "src/dsp/ModelLoops.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <variant>

namespace qm::dsp
{
namespace
{
std::unique_ptr<FilteredSmoother<double>> makeGlide (double initialGain, double sampleRate)
{
    return std::make_unique<FilteredSmoother<double>> (initialGain,
                                                       smootherCoefficient (sampleRate));
}
} // namespace

Amplifier::Amplifier (double initialGain, double sampleRate, std::size_t numChannels,
                      std::size_t maxBlockSize)
    : Amplifier (makeGlide (initialGain, sampleRate), initialGain, numChannels, maxBlockSize)
{
}

Amplifier::Amplifier (std::unique_ptr<FilteredSmoother<double>> smoother, double initialGain,
                      std::size_t numChannels, std::size_t maxBlockSize)
    : initialGain (initialGain)
    , channelCount (numChannels)
    , glide (smoother.get())
    // The gain stage's own per-frame gains are never used: process steps the smoother itself.
    , outputGain (std::move (smoother), 0, initialGain)
    , gainCurve (maxBlockSize, initialGain)
{
}

void Amplifier::perform (Command const& command) noexcept
{
    std::visit (qm::utils::Overload{[this] (SetThreshold<double> const& c) { threshold = c.value; },
                                    [this] (SetOutputGain<double> const& c)
                                    { outputGain.perform (SetGain<double>{c.value}); },
                                    [] (auto const&) {}},
                command);
}

void Amplifier::clear() noexcept
{
    // As a new amplifier given the current output gain: a glide to it from the initial gain.
    auto const target = glide->getTarget();
    glide->restart (initialGain);
    glide->setTarget (target);
}

void Amplifier::process (ProcessingContext<double> context) noexcept
{
    auto const n = context.numSamples;
    auto const t = threshold;
    auto const channels = std::min (context.input->numChannels(), channelCount);
    if (! glide->isActive())
    {
        // At rest every frame gets the target, and the smoother does not move.
        auto const gain = glide->getTarget();
        for (std::size_t c = 0; c < channels; ++c)
            loops::clipAndScale (context.input->channel (c).data(),
                                 std::as_const (*context.sideChain).channel (c).data(),
                                 context.output->channel (c).data(), n, t, gain);
        return;
    }
    // One smoother step per frame, whatever the channel count.
    auto* const gains = gainCurve.data();
    for (std::size_t j = 0; j < n; ++j)
        gains[j] = glide->progress();
    for (std::size_t c = 0; c < channels; ++c)
        loops::clipAndShape (context.input->channel (c).data(),
                             std::as_const (*context.sideChain).channel (c).data(), gains,
                             context.output->channel (c).data(), n, t);
}
} // namespace qm::dsp

#include "platform/r8b/CDSPResampler.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <stdexcept>

#include "platform/r8b/DirectStages.h"
#include "platform/r8b/FftStages.h"
#include "platform/r8b/FilterDesign.h"

namespace r8b
{
namespace
{
// Polyphase branches longer than this run as partitioned FFT convolutions.
constexpr std::size_t DirectBranchLimit = 128;

std::size_t factorOf (double srcRate, double dstRate)
{
    if (! (srcRate > 0.0) || ! (dstRate > 0.0) || ! std::isfinite (srcRate) ||
        ! std::isfinite (dstRate))
        throw std::invalid_argument ("r8b: sample rates must be positive");
    const double ratio = std::max (srcRate, dstRate) / std::min (srcRate, dstRate);
    for (std::size_t f = 1; f <= static_cast<std::size_t> (CDSPResampler::MaxFactor); f *= 2)
    {
        if (std::abs (ratio - static_cast<double> (f)) <= 1e-9 * static_cast<double> (f))
            return f;
    }
    throw std::invalid_argument ("r8b: the rate ratio must be 1, 2, 4 or 8");
}

std::size_t branchLength (const std::vector<double>& h) { return (h.size() + 1) / 2; }

// FFT block length P for a branch, 0 for direct form. Larger blocks are cheaper per sample
// but add 2 P high-rate samples of delay: a quarter of the branch, at most 256, balances the two
// (at 32000 Hz the cap saves 16 ms of latency for about a fifth more work).
std::size_t fftBlockFor (const std::vector<double>& h)
{
    const std::size_t length = branchLength (h);
    if (length <= DirectBranchLimit)
        return 0;
    return std::clamp<std::size_t> (std::bit_ceil (length) / 4, 32, 256);
}

std::unique_ptr<Stage> makeStage (const std::vector<double>& h, std::size_t block, bool up)
{
    if (block == 0)
    {
        if (up)
            return std::make_unique<DirectInterpolator> (h);
        return std::make_unique<DirectDecimator> (h);
    }
    if (up)
        return std::make_unique<FftInterpolator> (h, block);
    return std::make_unique<FftDecimator> (h, block);
}

std::size_t centreOf (const std::vector<double>& h) { return (h.size() - 1) / 2; }
} // namespace

CDSPResampler::CDSPResampler (double srcRate, double dstRate, int maxInLen,
                              double transitionBandPercent, double stopBandAttenuationDb,
                              PhaseResponse)
    : factor (factorOf (srcRate, dstRate))
    , upsampling (dstRate > srcRate)
    , capacity (maxInLen > 0 ? static_cast<std::size_t> (maxInLen) : 0)
{
    if (capacity * factor > static_cast<std::size_t> (INT_MAX))
        throw std::length_error ("r8b: output count beyond int");

    if (factor == 1)
    {
        buffers.emplace_back (std::max<std::size_t> (capacity, 1), 0.0);
        return;
    }

    // NaN falls to the lower bound like any band below the accepted range.
    const double band = std::isnan (transitionBandPercent)
                            ? MinTransitionBandPercent
                            : std::clamp (transitionBandPercent, MinTransitionBandPercent,
                                          MaxTransitionBandPercent);
    const double attenuation =
        std::isnan (stopBandAttenuationDb)
            ? MaxAttenuationDb
            : std::clamp (stopBandAttenuationDb, MinAttenuationDb, MaxAttenuationDb);
    const double low = std::min (srcRate, dstRate);
    const double pass = (1.0 - band / 100.0) * low * 0.5;
    const auto stageCount = static_cast<std::size_t> (std::countr_zero (factor));

    // prototypes[s]: the stage between low × 2^s and low × 2^(s + 1). The first carries the
    // steep band; the others only remove images of the band below low / 2 and are half-band.
    std::vector<std::vector<double>> prototypes;
    std::vector<std::size_t> blocks;
    for (std::size_t s = 0; s < stageCount; ++s)
    {
        const double scale = static_cast<double> (std::size_t{1} << s);
        const double rate = 2.0 * low * scale;
        if (s == 0)
            prototypes.push_back (design::kaiserLowpass (pass, 0.5 * low, rate, attenuation));
        else
            prototypes.push_back (
                design::kaiserLowpass (0.5 * low, low * scale - 0.5 * low, rate, attenuation));
        blocks.push_back (fftBlockFor (prototypes.back()));
    }

    auto stageDelay = [&] (std::size_t s) { return centreOf (prototypes[s]) + 2 * blocks[s]; };

    if (upsampling)
    {
        // Delay in output samples; stage s output samples weigh 2^(S - 1 - s) each.
        std::size_t delay = 0;
        for (std::size_t s = 0; s < stageCount; ++s)
            delay += stageDelay (s) << (stageCount - 1 - s);
        const std::size_t offset = (factor / 2 + 1) % factor;
        const std::size_t padding = (factor - (delay + offset) % factor) % factor;
        // Leading zeros delay the last stage by whole output samples; the phase stays linear.
        auto& last = prototypes.back();
        last.insert (last.begin(), padding, 0.0);
        groupDelay = delay + padding;
        inputLatency = (groupDelay + offset) / factor;
        for (std::size_t s = 0; s < stageCount; ++s)
        {
            stages.push_back (makeStage (prototypes[s], blocks[s], true));
            buffers.emplace_back (std::max<std::size_t> (capacity << (s + 1), 1), 0.0);
        }
    }
    else
    {
        // Stage i runs from the highest rate down; its input samples weigh 2^i each.
        for (std::size_t i = 0; i < stageCount; ++i)
        {
            const std::size_t s = stageCount - 1 - i;
            groupDelay += stageDelay (s) << i;
            stages.push_back (makeStage (prototypes[s], blocks[s], false));
            buffers.emplace_back ((capacity >> (i + 1)) + 2, 0.0);
        }
        inputLatency = groupDelay;
    }
}

CDSPResampler::~CDSPResampler() = default;

int CDSPResampler::process (double* in, int n, double*& out) noexcept
{
    const std::size_t count = n > 0 ? std::min (static_cast<std::size_t> (n), capacity) : 0;
    if (stages.empty())
    {
        std::copy (in, in + count, buffers[0].data());
        out = buffers[0].data();
        return static_cast<int> (count);
    }
    const double* source = in;
    std::size_t produced = count;
    for (std::size_t s = 0; s < stages.size(); ++s)
    {
        produced = stages[s]->process (source, produced, buffers[s].data());
        source = buffers[s].data();
    }
    out = buffers.back().data();
    return static_cast<int> (produced);
}

void CDSPResampler::clear() noexcept
{
    for (auto& stage : stages)
        stage->clear();
    for (auto& buffer : buffers)
        std::fill (buffer.begin(), buffer.end(), 0.0);
}

int CDSPResampler::getInLenBeforeOutPos (int pos) const noexcept
{
    const std::size_t position = pos > 0 ? static_cast<std::size_t> (pos) : 0;
    const std::size_t span = upsampling ? (position + factor - 1) / factor : position * factor;
    return static_cast<int> (std::min<std::size_t> (inputLatency + span, INT_MAX));
}
} // namespace r8b

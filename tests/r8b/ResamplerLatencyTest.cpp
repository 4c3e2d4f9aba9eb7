#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/r8b/CDSPResampler.h"

namespace
{
struct HostRate
{
    double rate;
    std::size_t factor;
    double cutoff;
};

// Factor and cut-off as the limiter model derives them from the host rate.
const HostRate Rates[] = {
    {32000.0, 8, 32000.0 * 0.5 * 0.99},
    {44100.0, 4, 20500.0},
    {48000.0, 4, 21000.0},
    {88200.0, 2, 28000.0},
    {96000.0, 2, 30000.0},
    {176400.0, 1, 30000.0},
    {192000.0, 1, 30000.0},
};

void PrintTo (const HostRate& r, std::ostream* os) { *os << r.rate << " Hz"; }

class ResamplerLatency : public ::testing::TestWithParam<HostRate>
{
};

// An impulse through up (F), a pure delay L and down (F) peaks exactly at
// (D + L) / F + U host samples, with L = p + h + F / 2 + 1 and D + h + p a multiple of F.
TEST_P (ResamplerLatency, ImpulseThroughUpDelayDownPeaksAtReportedLatency)
{
    const auto [rate, factor, cutoff] = GetParam();
    const double high = rate * static_cast<double> (factor);
    const double band = (1.0 - 2.0 * cutoff / rate) * 100.0;
    constexpr int block = 64;
    r8b::CDSPResampler up (rate, high, block, band, 184.48);
    r8b::CDSPResampler down (high, rate, block * static_cast<int> (factor), band, 184.48);

    const auto u = static_cast<std::size_t> (up.getInLenBeforeOutPos (0));
    const auto d = static_cast<std::size_t> (down.getInLenBeforeOutPos (0));
    const auto h = static_cast<std::size_t> (std::ceil (4.0 * high * 0.001));
    const std::size_t q = (d + h) % factor;
    const std::size_t p = q != 0 ? factor - q : 0;
    const std::size_t look = p + h + factor / 2 + 1;
    const std::size_t latency = (d + look) / factor + u;

    // The header's rule, checked against the physical delays.
    const std::size_t offset = (factor / 2 + 1) % factor;
    EXPECT_EQ (up.getGroupDelay() + offset, factor * u);
    EXPECT_EQ (down.getGroupDelay(), d);

    const std::size_t total = latency + 2 * (up.getGroupDelay() + down.getGroupDelay()) + 256;
    std::vector<double> input ((total / block + 1) * block, 0.0);
    input[0] = 1.0;
    std::vector<double> delayLine (look, 0.0);
    std::size_t delayPosition = 0;
    std::vector<double> output;
    for (std::size_t start = 0; start < input.size(); start += block)
    {
        double* upOut = nullptr;
        const int upCount = up.process (input.data() + start, block, upOut);
        ASSERT_EQ (upCount, block * static_cast<int> (factor));
        std::vector<double> delayed (upOut, upOut + upCount);
        for (auto& x : delayed)
        {
            std::swap (x, delayLine[delayPosition]);
            delayPosition = (delayPosition + 1) % look;
        }
        double* downOut = nullptr;
        const int downCount = down.process (delayed.data(), upCount, downOut);
        ASSERT_EQ (downCount, block);
        output.insert (output.end(), downOut, downOut + downCount);
    }
    const auto peak = static_cast<std::size_t> (
        std::max_element (output.begin(), output.end(),
                          [] (double a, double b) { return std::abs (a) < std::abs (b); }) -
        output.begin());
    EXPECT_EQ (peak, latency);
    // Linear phase: the response is symmetric about its peak.
    for (std::size_t k = 1; k < 200 && k <= peak; ++k)
        EXPECT_NEAR (output[peak - k], output[peak + k], 1e-12) << "offset " << k;
}

INSTANTIATE_TEST_SUITE_P (HostRates, ResamplerLatency, ::testing::ValuesIn (Rates));
} // namespace

/*
 * Feeds the plug-in blocks containing subnormal numbers, in 64-bit and then 32-bit samples, and
 * checks that none come out and that the SSE control register returns exactly as the host set it.
 * Input is built and output inspected outside the scope of the host's mode, which surrounds just
 * the process call and the reading of the register.
 */
#include "tests/plugin/TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#if defined(__SSE__)
#include <xmmintrin.h>

using qm::test::TestHost;

namespace
{
// A decaying tone that runs deep into the subnormal range of T, then subnormal noise.
template <class T>
std::vector<T> fadingIntoSubnormals (std::size_t n)
{
    std::vector<T> v (n);
    for (std::size_t i = 0; i < n; ++i)
    {
        auto const decay = std::exp (-static_cast<double> (i) * 0.12);
        auto const tone = 0.5 * decay * std::sin (0.05 * static_cast<double> (i));
        // In a block of 256 the second half runs from 129 to 256 times the smallest subnormal.
        v[i] = i < n / 2 ? static_cast<T> (tone)
                         : std::numeric_limits<T>::denorm_min() * static_cast<T> (1 + i % 5000);
    }
    return v;
}

template <class T>
bool anySubnormal (std::vector<T> const& v)
{
    for (auto x : v)
        if (std::fpclassify (x) == FP_SUBNORMAL)
            return true;
    return false;
}

// Runs blocks through the plug-in with the host's mode set to no flushing.
class HostMode
{
public:
    // Clears flush-to-zero and denormals-are-zero (0x8040) and the six sticky exception flags
    // (0x3F); rounding and exception masks stay. For example, 0x1FA0 becomes 0x1F80.
    HostMode()
        : original (_mm_getcsr())
        , host (original & ~(0x8040u | 0x3Fu))
    {
        _mm_setcsr (host);
    }
    ~HostMode() { _mm_setcsr (original); }
    unsigned expected() const { return host; }

private:
    // Must stay declared before host, whose initialiser reads it.
    unsigned original;
    unsigned host;
};
} // namespace

TEST (Denormals, NoSubnormalLeavesThePluginAndTheHostModeComesBack)
{
    for (bool use32 : {false, true})
    {
        TestHost host;
        host.start (44100.0, 256, use32);
        bool subnormalOut = false;
        for (int block = 0; block < 40; ++block)
        {
            // The mode is checked right after the host's call: the test's own arithmetic raises
            // exception flags too.
            unsigned after = 0;
            unsigned expected = 0;
            if (use32)
            {
                auto left = fadingIntoSubnormals<float> (256);
                auto right = left;
                {
                    HostMode mode;
                    host.process32 (left, right);
                    after = _mm_getcsr();
                    expected = mode.expected();
                }
                subnormalOut = subnormalOut || anySubnormal (left) || anySubnormal (right);
            }
            else
            {
                auto left = fadingIntoSubnormals<double> (256);
                auto right = left;
                {
                    HostMode mode;
                    host.process (left, right);
                    after = _mm_getcsr();
                    expected = mode.expected();
                }
                subnormalOut = subnormalOut || anySubnormal (left) || anySubnormal (right);
            }
            // Compares the whole register, so an exception flag left raised by the call fails too.
            ASSERT_EQ (after, expected) << "block " << block;
        }
        EXPECT_FALSE (subnormalOut) << (use32 ? "32-bit" : "64-bit");
    }
}
#endif

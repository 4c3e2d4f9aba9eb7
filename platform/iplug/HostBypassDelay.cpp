/*
 * Keeps one ring per channel, all sharing a single write position that moves on once per block.
 * prepare sizes the rings and process then only reads and writes them, even without outputs, so
 * the history stays current.
 */
#include "platform/iplug/HostBypassDelay.h"

#include <algorithm>

namespace iplug
{
void HostBypassDelay::prepare (int channels, int delaySamples)
{
    delay = std::max (0, delaySamples);
    // The extra slot lets a delay of 0 read back the sample just written.
    rings.assign (static_cast<std::size_t> (std::max (0, channels)),
                  std::vector<double> (static_cast<std::size_t> (delay) + 1, 0.0));
    writeIndex = 0;
}

void HostBypassDelay::clear() noexcept
{
    for (auto& ring : rings)
    {
        std::fill (ring.begin(), ring.end(), 0.0);
    }
    writeIndex = 0;
}

void HostBypassDelay::process (const double* const* inputs, double* const* outputs, int channels,
                               int n) noexcept
{
    const int ringChannels = std::min (channels, static_cast<int> (rings.size()));
    const int size = delay + 1;
    int start = writeIndex;
    for (int c = 0; c < ringChannels; ++c)
    {
        double* ring = rings[static_cast<std::size_t> (c)].data();
        int w = start;
        for (int i = 0; i < n; ++i)
        {
            // Read the input first: outputs may alias inputs.
            const double x = inputs[c][i];
            ring[w] = x;
            // With delay 3 and size 4, w = 1 gives -2, which wraps to slot 2.
            int r = w - delay;
            r += r < 0 ? size : 0;
            if (outputs != nullptr)
            {
                outputs[c][i] = ring[r];
            }
            w = w + 1 == size ? 0 : w + 1;
        }
    }
    if (size > 0 && n > 0)
    {
        // Advances once, after every channel has started from the same index. The wide sum cannot
        // overflow: start 3, n 10, size 4 gives 1.
        writeIndex = static_cast<int> ((static_cast<long long> (start) + n) % size);
    }
}
} // namespace iplug

#pragma once

// HostBypassDelay: the framework's delay line that serves the host's bypass.

#include <vector>

namespace iplug
{
/**
 * A multichannel delay of a fixed number of samples, sized on the host's set-up thread and run on
 * the audio thread without allocation. Fed with every block so that switching bypass on continues
 * the input seamlessly, delayed by the latency.
 */
class HostBypassDelay
{
public:
    /** Allocates channels x (delaySamples + 1) zeros; not on the audio thread. delaySamples >= 0.
     */
    void prepare (int channels, int delaySamples);

    /** The delay in samples set by prepare. */
    int delaySamples() const noexcept { return delay; }

    /** Zeroes the history; no allocation. */
    void clear() noexcept;

    /**
     * Pushes n samples of each channel of inputs; when outputs is not null, writes the input
     * delayed by delaySamples() there (inputs and outputs may alias). Audio thread.
     */
    void process (const double* const* inputs, double* const* outputs, int channels,
                  int n) noexcept;

private:
    std::vector<std::vector<double>> rings;
    int delay = 0;
    int writeIndex = 0;
};
} // namespace iplug

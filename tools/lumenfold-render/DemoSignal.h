#pragma once

#include <vector>

namespace qm::render
{
/**
 * A built-in test piece: loud stereo music-like material (a chord progression over a bass
 * line with kick, snare and hi-hat) whose sample peak reaches -0.1 dBFS and whose
 * transients stand well above the limiter's default threshold. The same arguments always
 * give the same samples. [any thread]
 *
 * @param sampleRate frames per second, 8000 to 384000
 * @param seconds length, above 0
 * @return interleaved stereo frames (left, right)
 */
std::vector<double> makeDemoSignal (double sampleRate, double seconds);

/** Length of the demo piece that the render tool uses, in seconds. */
inline constexpr double demoSeconds = 6.0;
} // namespace qm::render

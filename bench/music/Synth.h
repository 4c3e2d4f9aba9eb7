#pragma once

#include <vector>

namespace qm::music
{
/**
 * A synthesised piece of stereo music: interleaved frames (left, right) of `seconds` at `rate`
 * Hz (8000 to 384000), its sample peak at -0.3 dBFS. `seed` varies the melody, the drum
 * velocities and the noise; the same arguments give the same samples. [any thread]
 */
std::vector<float> makePiece (double rate, double seconds, unsigned seed);
} // namespace qm::music

#pragma once

#include <cstddef>

namespace r8b
{
/**
 * One factor-2 step of a resampler cascade: an interpolator (one input, two outputs) or a
 * decimator (two inputs, one output). A stage starts from silence and is causal.
 */
class Stage
{
public:
    virtual ~Stage() = default;

    /**
     * Filters n input samples into out and returns the number written: 2 n for an
     * interpolator; for a decimator one per even input position (output k is the filtered
     * input at 2 k). out must hold that many. [audio thread; no allocation, no lock]
     */
    virtual std::size_t process (const double* in, std::size_t n, double* out) noexcept = 0;

    /** Delay that block processing adds, in samples at the stage's higher rate (0 or more). */
    virtual std::size_t blockDelay() const noexcept = 0;

    /** Returns to silence, as built: what follows comes out as from a new stage.
     * [audio thread; no allocation, no lock] */
    virtual void clear() noexcept = 0;
};
} // namespace r8b

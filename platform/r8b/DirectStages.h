#pragma once

#include <cstddef>
#include <vector>

#include "platform/r8b/Stage.h"

namespace r8b
{
/** One polyphase branch: reversed taps trimmed to their non-zero span. */
struct PolyphaseBranch
{
    /** Reversed taps of the branch, zero-padded at the front to the common branch length. */
    std::vector<double> reversed;
    /** First and one-past-last non-zero index into `reversed`. */
    std::size_t begin = 0;
    std::size_t end = 0;

    /** Branch r of the prototype h (taps h[2 i + r] × gain), `length` taps long. */
    static PolyphaseBranch make (const std::vector<double>& h, std::size_t r, std::size_t length,
                                 double gain);

    /**
     * y[j] (+)= the branch over the window x[j .. j + length − 1], for j below n.
     * [audio thread; no allocation]
     */
    void apply (const double* x, double* y, std::size_t n, bool accumulate) const noexcept;
};

/**
 * Linear history for block filtering: length − 1 past samples followed by room for one chunk
 * of new ones, so every output's window is contiguous.
 */
class BlockHistory
{
public:
    /** Chunk length of one filtering pass. */
    static constexpr std::size_t Chunk = 256;

    /** Zeros for a branch `length` taps long. [main thread; allocates] */
    explicit BlockHistory (std::size_t length);
    /** Where the chunk's new samples go; then the windows start at window(). [audio thread] */
    double* chunk() noexcept { return buffer.data() + length - 1; }
    const double* window() const noexcept { return buffer.data(); }
    /** Keeps the last length − 1 samples after a chunk of m new ones. [audio thread] */
    void advance (std::size_t m) noexcept;
    /** Back to zeros. [audio thread] */
    void clear() noexcept;

private:
    std::vector<double> buffer;
    std::size_t length;
};

/** Direct-form interpolator by 2: output 2 j + r = sum over i of x[j − i] h[2 i + r]. */
class DirectInterpolator final : public Stage
{
public:
    /** h: prototype low-pass at the output rate (unit DC gain; the stage applies gain 2). */
    explicit DirectInterpolator (const std::vector<double>& h);
    std::size_t process (const double* in, std::size_t n, double* out) noexcept override;
    std::size_t blockDelay() const noexcept override { return 0; }
    void clear() noexcept override { history.clear(); }

private:
    std::size_t length;
    PolyphaseBranch even;
    PolyphaseBranch odd;
    BlockHistory history;
    std::vector<double> evenOut;
    std::vector<double> oddOut;
};

/** Direct-form decimator by 2: output k = sum over t of h[t] x[2 k − t]; only kept outputs. */
class DirectDecimator final : public Stage
{
public:
    /** h: prototype low-pass at the input rate with unit DC gain. */
    explicit DirectDecimator (const std::vector<double>& h);
    std::size_t process (const double* in, std::size_t n, double* out) noexcept override;
    std::size_t blockDelay() const noexcept override { return 0; }
    void clear() noexcept override;

private:
    void filterChunk (std::size_t m, double* out) noexcept;

    std::size_t length;
    PolyphaseBranch even;
    PolyphaseBranch odd;
    BlockHistory evenHistory;
    BlockHistory oddHistory;
    std::size_t collected = 0;
    double lastOdd = 0.0;
    bool nextIsOdd = false;
};
} // namespace r8b

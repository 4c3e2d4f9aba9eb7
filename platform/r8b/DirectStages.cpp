/*
 * Changes the rate by two with FIR filters in direct form, split into even and odd taps so that no
 * work goes into stuffed zeros or dropped outputs. Input is gathered in chunks behind the tail of
 * earlier samples, both branches run over that window, and then the tail moves to the front for
 * the next chunk. That carried state makes the output independent of how the input is cut into
 * calls.
 */
#include "platform/r8b/DirectStages.h"

#include <algorithm>

#include "platform/r8b/Simd.h"

namespace r8b
{
// Takes every second tap from r on and stores them backwards, so that filtering is a plain forward
// dot product. Seven non-zero taps with r = 1 and length 4 give {0, h5, h3, h1}, with begin 1 and
// end 4: the zeros at either end are skipped.
PolyphaseBranch PolyphaseBranch::make (const std::vector<double>& h, std::size_t r,
                                       std::size_t length, double gain)
{
    PolyphaseBranch branch;
    branch.reversed.assign (length, 0.0);
    for (std::size_t i = 0; 2 * i + r < h.size(); ++i)
        branch.reversed[length - 1 - i] = h[2 * i + r] * gain;
    branch.begin = length;
    branch.end = 0;
    for (std::size_t i = 0; i < length; ++i)
    {
        if (branch.reversed[i] != 0.0)
        {
            branch.begin = std::min (branch.begin, i);
            branch.end = i + 1;
        }
    }
    // An all-zero branch leaves begin at length and end at 0; making them equal gives zero taps
    // instead of an unsigned wrap in apply.
    if (branch.begin > branch.end)
        branch.begin = branch.end;
    return branch;
}

void PolyphaseBranch::apply (const double* x, double* y, std::size_t n,
                             bool accumulate) const noexcept
{
    const std::size_t taps = end - begin;
    if (taps == 1)
    {
        // The pure-delay branch of a half-band filter.
        const double tap = reversed[begin];
        for (std::size_t j = 0; j < n; ++j)
            y[j] = (accumulate ? y[j] : 0.0) + tap * x[begin + j];
        return;
    }
    // Taps and input are both offset by begin, which keeps them aligned after the trimming.
    simd::firBlock (reversed.data() + begin, taps, x + begin, y, n, accumulate);
}

// Room for the length - 1 past samples a window reaches back to, plus one chunk; length must be at
// least 1, which branchLength ensures.
BlockHistory::BlockHistory (std::size_t length_)
    : buffer (length_ - 1 + Chunk, 0.0)
    , length (length_)
{
}

// Keeps the last length - 1 samples as the past of the next chunk. The ranges may overlap, which
// std::copy permits only while the destination starts before the source, so m must be at least 1.
void BlockHistory::advance (std::size_t m) noexcept
{
    std::copy (buffer.begin() + static_cast<long> (m),
               buffer.begin() + static_cast<long> (m + length - 1), buffer.begin());
}

void BlockHistory::clear() noexcept { std::fill (buffer.begin(), buffer.end(), 0.0); }

namespace
{
std::size_t branchLength (const std::vector<double>& h)
{
    return std::max<std::size_t> ((h.size() + 1) / 2, 1);
}
} // namespace

// The gain of 2 makes up for the level lost to the zeros that interpolation puts between input
// samples.
DirectInterpolator::DirectInterpolator (const std::vector<double>& h)
    : length (branchLength (h))
    , even (PolyphaseBranch::make (h, 0, length, 2.0))
    , odd (PolyphaseBranch::make (h, 1, length, 2.0))
    , history (length)
    , evenOut (BlockHistory::Chunk)
    , oddOut (BlockHistory::Chunk)
{
}

std::size_t DirectInterpolator::process (const double* in, std::size_t n, double* out) noexcept
{
    for (std::size_t done = 0; done < n;)
    {
        const std::size_t m = std::min (n - done, BlockHistory::Chunk);
        std::copy (in + done, in + done + m, history.chunk());
        even.apply (history.window(), evenOut.data(), m, false);
        odd.apply (history.window(), oddOut.data(), m, false);
        double* y = out + 2 * done;
        for (std::size_t j = 0; j < m; ++j)
        {
            y[2 * j] = evenOut[j];
            y[2 * j + 1] = oddOut[j];
        }
        history.advance (m);
        done += m;
    }
    return 2 * n;
}

DirectDecimator::DirectDecimator (const std::vector<double>& h)
    : length (branchLength (h))
    , even (PolyphaseBranch::make (h, 0, length, 1.0))
    , odd (PolyphaseBranch::make (h, 1, length, 1.0))
    , evenHistory (length)
    , oddHistory (length)
{
}

void DirectDecimator::clear() noexcept
{
    evenHistory.clear();
    oddHistory.clear();
    collected = 0;
    lastOdd = 0.0;
    nextIsOdd = false;
}

// The even branch overwrites out and the odd one adds to it, so their order matters.
void DirectDecimator::filterChunk (std::size_t m, double* out) noexcept
{
    even.apply (evenHistory.window(), out, m, false);
    odd.apply (oddHistory.window(), out, m, true);
    evenHistory.advance (m);
    oddHistory.advance (m);
}

std::size_t DirectDecimator::process (const double* in, std::size_t n, double* out) noexcept
{
    // Odd input 2 k − 1 belongs to output k, which the following even input 2 k completes;
    // output 0 pairs with the silence before the first input.
    std::size_t written = 0;
    std::size_t t = 0;
    if (nextIsOdd && n > 0)
    {
        // The previous call ended on an even sample; this odd one waits for the even sample that
        // follows it.
        lastOdd = in[t++];
        nextIsOdd = false;
    }
    while (t < n)
    {
        // Rounding up lets a final even sample without a successor still form a pair. From a
        // cleared state, five inputs x0..x4 give the pairs (0, x0), (x1, x2) and (x3, x4): three
        // outputs, with an odd sample expected next.
        const std::size_t pairs = std::min ((n - t + 1) / 2, BlockHistory::Chunk - collected);
        double* evenChunk = evenHistory.chunk() + collected;
        double* oddChunk = oddHistory.chunk() + collected;
        const double* x = in + t;
        // Each even sample x[2 i] meets the odd one before it.
        oddChunk[0] = lastOdd;
        for (std::size_t i = 1; i < pairs; ++i)
            oddChunk[i] = x[2 * i - 1];
        for (std::size_t i = 0; i < pairs; ++i)
            evenChunk[i] = x[2 * i];
        const std::size_t consumed = std::min (2 * pairs, n - t);
        nextIsOdd = consumed % 2 == 1;
        // After an even count the last sample is odd and has no partner yet, so it is carried over
        // to the next chunk or call.
        if (! nextIsOdd)
            lastOdd = x[consumed - 1];
        t += consumed;
        collected += pairs;
        if (collected == BlockHistory::Chunk || t == n)
        {
            filterChunk (collected, out + written);
            written += collected;
            collected = 0;
        }
    }
    return written;
}
} // namespace r8b

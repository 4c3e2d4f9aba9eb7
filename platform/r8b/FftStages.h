#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "platform/r8b/Simd.h"
#include "platform/r8b/Stage.h"

namespace r8b
{
/** Buffer from fftw_malloc (aligned for the transforms), freed on destruction. */
class FftBuffer
{
public:
    /** `count` doubles of zeros. [main thread; allocates] */
    explicit FftBuffer (std::size_t count);
    ~FftBuffer();
    FftBuffer (const FftBuffer&) = delete;
    FftBuffer& operator= (const FftBuffer&) = delete;

    double* data() const noexcept { return values; }

private:
    double* values;
};

/**
 * Uniformly partitioned overlap-save convolution at the lower rate of a factor-2 stage:
 * blocks of P samples, transforms of 2 P, one spectrum history per input stream. A block's
 * outputs are delivered while the next block is collected, so the stage adds P low-rate
 * samples (2 P high-rate samples) of delay and returns every output on time.
 */
class PartitionedCore
{
public:
    /** Blocks of `blockSize` samples (a power of two, >= 16); `streams` input streams (1 or 2). */
    PartitionedCore (std::size_t blockSize, std::size_t partitions, std::size_t streams);
    ~PartitionedCore();
    PartitionedCore (const PartitionedCore&) = delete;
    PartitionedCore& operator= (const PartitionedCore&) = delete;

    /** Split spectra of the filter taps, P taps per partition, scaled for the inverse. */
    struct FilterSpectrum
    {
        std::vector<double> re;
        std::vector<double> im;
    };
    /** Transforms taps (any length up to partitions × P). [main thread; allocates] */
    FilterSpectrum transformFilter (const std::vector<double>& taps);

    /** Transforms the 2 P samples of stream s into its newest history slot. [audio thread] */
    void pushSpectrum (std::size_t s, const double* samples) noexcept;
    /**
     * Sums stream s's history convolved with filters[s] over the streams s below count (at
     * most the stream count), transforms the sum back and writes the P valid outputs.
     * [audio thread]
     */
    void convolve (const FilterSpectrum* const* filters, std::size_t count, double* out) noexcept;
    /** Advances the history after every stream of a block has been pushed. [audio thread] */
    void advance() noexcept;
    /** Forgets every spectrum, as built. [audio thread] */
    void clear() noexcept;

    std::size_t blockSize() const noexcept { return size; }

    /**
     * Consecutive zero inputs (at the core's rate) after which every value the core holds is
     * zero: the history, the block being collected, the one before it and the last outputs.
     */
    std::size_t silentSpan() const noexcept { return (partitions + 2) * size; }

private:
    std::size_t size;
    std::size_t partitions;
    std::size_t bins;
    std::size_t head = 0;
    std::vector<std::vector<double>> historyRe; // per stream: partitions × bins
    std::vector<std::vector<double>> historyIm;
    std::vector<simd::SpectrumProduct> products; // streams × partitions, filled per block
    FftBuffer time;                              // 2 P real samples
    FftBuffer spectrum;                          // P + 1 interleaved complex bins
    void* forwardPlan = nullptr;
    void* inversePlan = nullptr;
};

/**
 * Interpolator by 2 by partitioned FFT convolution of its two polyphase branches. Once it holds
 * nothing but zeros it skips further zeros, and the first sound after them starts a new block
 * grid: the output after a stretch of silence does not depend on how long it was.
 */
class FftInterpolator final : public Stage
{
public:
    /** h: prototype at the output rate (unit DC gain); blockSize: P (power of two). */
    FftInterpolator (const std::vector<double>& h, std::size_t blockSize);
    std::size_t process (const double* in, std::size_t n, double* out) noexcept override;
    std::size_t blockDelay() const noexcept override { return 2 * core.blockSize(); }
    void clear() noexcept override;

private:
    void processBlock() noexcept;

    PartitionedCore core;
    std::array<PartitionedCore::FilterSpectrum, 2> branches;
    std::vector<double> input;                // 2 P: previous block, then the block being collected
    std::array<std::vector<double>, 2> ready; // outputs of the last complete block
    std::size_t fill = 0;
    std::size_t silentInputs = 0; // consecutive zero inputs up to now
};

/**
 * Decimator by 2 by partitioned FFT convolution of its two polyphase branches; silence as for
 * the interpolator, the new block grid starting at the pair of the first sound.
 */
class FftDecimator final : public Stage
{
public:
    /** h: prototype at the input rate (unit DC gain); blockSize: P (power of two). */
    FftDecimator (const std::vector<double>& h, std::size_t blockSize);
    std::size_t process (const double* in, std::size_t n, double* out) noexcept override;
    std::size_t blockDelay() const noexcept override { return 2 * core.blockSize(); }
    void clear() noexcept override;

private:
    void processBlock() noexcept;

    PartitionedCore core;
    std::array<PartitionedCore::FilterSpectrum, 2> branches;
    std::array<std::vector<double>, 2> input; // per branch stream, 2 P each
    std::vector<double> ready;
    std::size_t fill = 0;
    double lastOdd = 0.0;
    bool nextIsOdd = false;
    std::size_t silentInputs = 0; // consecutive zero inputs up to now
};

/** Branch r of the prototype h: taps h[2 i + r] times gain. */
std::vector<double> polyphaseBranch (const std::vector<double>& h, std::size_t r, double gain);
} // namespace r8b

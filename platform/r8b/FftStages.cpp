/*
 * Doubles or halves a sample rate by convolving the two polyphase branches of a prototype filter
 * block by block in the frequency domain. Each stage's process() collects input into blocks of P
 * samples while it hands out the outputs of the block before. A full block goes through
 * processBlock(), which calls pushSpectrum, convolve and advance on the core in that order. The
 * core's transforms share one time buffer and one spectrum buffer, so its calls must not overlap.
 * Both stages also count consecutive zero inputs, to skip work once everything they hold has
 * decayed to zero.
 */
#include "platform/r8b/FftStages.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>

#include <fftw3.h>

#include "platform/r8b/Simd.h"

namespace r8b
{
namespace
{
// FFTW's planner is not thread-safe; only fftw_execute is. Instances may be built on several
// host threads at once, so planning and plan destruction are serialised here; FFTW's own lock
// also covers other users of FFTW in the host process.
std::mutex& plannerMutex()
{
    static std::mutex mutex;
    static std::once_flag once;
    // This has to run before the first plan is made, and both places that take the mutex pass
    // through here first.
    std::call_once (once, [] { fftw_make_planner_thread_safe(); });
    return mutex;
}
} // namespace

// A count of zero still allocates one double, so a null pointer can be read as failure alone.
FftBuffer::FftBuffer (std::size_t count)
    : values (
          static_cast<double*> (fftw_malloc (sizeof (double) * std::max<std::size_t> (count, 1))))
{
    // fftw_malloc reports failure by returning null, which is turned into the exception that
    // standard containers throw.
    if (values == nullptr)
        throw std::bad_alloc();
    std::fill (values, values + std::max<std::size_t> (count, 1), 0.0);
}

FftBuffer::~FftBuffer() { fftw_free (values); }

// The history sizes are computed from the members partitions and bins, so those must stay declared
// ahead of the histories. A real transform of 2 P samples has P + 1 distinct bins, hence bins =
// blockSize + 1.
PartitionedCore::PartitionedCore (std::size_t blockSize_, std::size_t partitions_,
                                  std::size_t streams)
    : size (blockSize_)
    , partitions (std::max<std::size_t> (partitions_, 1))
    , bins (blockSize_ + 1)
    , historyRe (streams, std::vector<double> (partitions * bins, 0.0))
    , historyIm (streams, std::vector<double> (partitions * bins, 0.0))
    , products (streams * partitions)
    , time (2 * blockSize_)
    , spectrum (2 * bins)
{
    const auto n = static_cast<int> (2 * size);
    auto* complexBins = reinterpret_cast<fftw_complex*> (spectrum.data());
    std::lock_guard<std::mutex> lock (plannerMutex());
    // Both plans are tied to the addresses of time and spectrum, so these buffers must stay in
    // place as long as the plans exist. FFTW_ESTIMATE plans without running trial transforms.
    auto* forward = fftw_plan_dft_r2c_1d (n, time.data(), complexBins, FFTW_ESTIMATE);
    auto* backward = fftw_plan_dft_c2r_1d (n, complexBins, time.data(), FFTW_ESTIMATE);
    // The destructor does not run when a constructor throws, so whichever plan was made is
    // destroyed here, still under the planner lock.
    if (forward == nullptr || backward == nullptr)
    {
        if (forward != nullptr)
            fftw_destroy_plan (forward);
        if (backward != nullptr)
            fftw_destroy_plan (backward);
        throw std::runtime_error ("r8b: cannot plan the FFT");
    }
    forwardPlan = forward;
    inversePlan = backward;
}

// The plans go first; the buffers they point to are freed after this body, when the members are
// destroyed.
PartitionedCore::~PartitionedCore()
{
    std::lock_guard<std::mutex> lock (plannerMutex());
    fftw_destroy_plan (static_cast<fftw_plan> (forwardPlan));
    fftw_destroy_plan (static_cast<fftw_plan> (inversePlan));
}

// Cuts the taps into runs of P and transforms each one followed by P zeros. That padding keeps the
// second half of each circular product free of wrap-around. With P = 16 and 51 taps, partition 3
// gets taps 48 to 50 and the rest stays zero. It overwrites time and spectrum, as the audio calls
// do.
PartitionedCore::FilterSpectrum PartitionedCore::transformFilter (const std::vector<double>& taps)
{
    FilterSpectrum filter;
    filter.re.assign (partitions * bins, 0.0);
    filter.im.assign (partitions * bins, 0.0);
    // The inverse transform is unnormalised: fold its 1 / 2P into the filter.
    const double scale = 1.0 / static_cast<double> (2 * size);
    const auto* complexBins = reinterpret_cast<const double*> (spectrum.data());
    for (std::size_t k = 0; k < partitions; ++k)
    {
        std::fill (time.data(), time.data() + 2 * size, 0.0);
        for (std::size_t i = 0; i < size && k * size + i < taps.size(); ++i)
            time.data()[i] = taps[k * size + i];
        fftw_execute (static_cast<fftw_plan> (forwardPlan));
        for (std::size_t b = 0; b < bins; ++b)
        {
            filter.re[k * bins + b] = complexBins[2 * b] * scale;
            filter.im[k * bins + b] = complexBins[2 * b + 1] * scale;
        }
    }
    return filter;
}

// The samples are the previous block followed by the new one. They are copied because the plan
// reads from time, and the result is split into separate real and imaginary arrays, the layout
// sumOfProducts expects.
void PartitionedCore::pushSpectrum (std::size_t s, const double* samples) noexcept
{
    std::memcpy (time.data(), samples, sizeof (double) * 2 * size);
    fftw_execute (static_cast<fftw_plan> (forwardPlan));
    const double* complexBins = spectrum.data();
    double* re = historyRe[s].data() + head * bins;
    double* im = historyIm[s].data() + head * bins;
    for (std::size_t b = 0; b < bins; ++b)
    {
        re[b] = complexBins[2 * b];
        im[b] = complexBins[2 * b + 1];
    }
}

// Expects the current block of each stream to be in slot head already. The products are summed
// over partitions and streams in the frequency domain, so one inverse transform is enough whatever
// their number. That inverse may destroy spectrum, which does no harm because the histories are
// separate copies.
void PartitionedCore::convolve (const FilterSpectrum* const* filters, std::size_t count,
                                double* out) noexcept
{
    std::size_t used = 0;
    for (std::size_t s = 0; s < count && s < historyRe.size(); ++s)
    {
        for (std::size_t k = 0; k < partitions; ++k)
        {
            // Partition k meets the input spectrum of k blocks ago.
            const std::size_t slot = (head + partitions - k) % partitions;
            products[used++] = {historyRe[s].data() + slot * bins,
                                historyIm[s].data() + slot * bins, filters[s]->re.data() + k * bins,
                                filters[s]->im.data() + k * bins};
        }
    }
    simd::sumOfProducts (products.data(), used, spectrum.data(), bins);
    fftw_execute (static_cast<fftw_plan> (inversePlan));
    // Overlap-save: the second half holds the P linear-convolution outputs.
    std::memcpy (out, time.data() + size, sizeof (double) * size);
}

// Moves head to the oldest slot, which the next push overwrites. Calling it before the last
// convolve of a block would pair each partition with the wrong input.
void PartitionedCore::advance() noexcept { head = (head + 1) % partitions; }

void PartitionedCore::clear() noexcept
{
    for (auto& re : historyRe)
        std::fill (re.begin(), re.end(), 0.0);
    for (auto& im : historyIm)
        std::fill (im.begin(), im.end(), 0.0);
    head = 0;
}

// Five taps split into h[0], h[2], h[4] for r = 0 and h[1], h[3] for r = 1.
std::vector<double> polyphaseBranch (const std::vector<double>& h, std::size_t r, double gain)
{
    std::vector<double> branch;
    for (std::size_t i = r; i < h.size(); i += 2)
        branch.push_back (h[i] * gain);
    return branch;
}

namespace
{
std::size_t partitionsFor (const std::vector<double>& h, std::size_t blockSize)
{
    // Rounds up to the longer branch, the even one, so both fit. 101 taps give 51 per branch and,
    // with P = 16, (51 + 15) / 16 = 4 partitions.
    const std::size_t branchLength = (h.size() + 1) / 2;
    return std::max<std::size_t> ((branchLength + blockSize - 1) / blockSize, 1);
}
} // namespace

// Each branch carries about half of the prototype's unit DC gain, so a gain of 2 restores the
// input level. The core must be declared before branches, since it transforms them here.
FftInterpolator::FftInterpolator (const std::vector<double>& h, std::size_t blockSize)
    : core (blockSize, partitionsFor (h, blockSize), 1)
    , branches{core.transformFilter (polyphaseBranch (h, 0, 2.0)),
               core.transformFilter (polyphaseBranch (h, 1, 2.0))}
    , input (2 * blockSize, 0.0)
    , ready{std::vector<double> (blockSize, 0.0), std::vector<double> (blockSize, 0.0)}
{
}

// Writes two outputs per input. With P = 256, fill = 100 and n = 300, the first pass takes 156
// samples and completes a block, and the second takes 144 and leaves fill at 144.
std::size_t FftInterpolator::process (const double* in, std::size_t n, double* out) noexcept
{
    const std::size_t size = core.blockSize();
    std::size_t j = 0;
    while (j < n)
    {
        if (silentInputs >= core.silentSpan())
        {
            // All the stage holds is zero, so are its outputs for these zeros.
            std::size_t sound = j;
            while (sound < n && in[sound] == 0.0)
                ++sound;
            std::fill (out + 2 * j, out + 2 * sound, 0.0);
            j = sound;
            // silentInputs keeps its value here, so the next call goes on skipping.
            if (j == n)
                break;
            // Restarting the block loses nothing, because the samples collected so far and the
            // block before them are zeros.
            fill = 0;
            silentInputs = 0;
        }
        const std::size_t m = std::min (n - j, size - fill);
        for (std::size_t i = 0; i < m; ++i)
        {
            const double x = in[j + i];
            input[size + fill + i] = x;
            out[2 * (j + i)] = ready[0][fill + i];
            out[2 * (j + i) + 1] = ready[1][fill + i];
            silentInputs = x == 0.0 ? silentInputs + 1 : 0;
        }
        fill += m;
        j += m;
        if (fill == size)
        {
            processBlock();
            fill = 0;
        }
    }
    return 2 * n;
}

void FftInterpolator::clear() noexcept
{
    core.clear();
    std::fill (input.begin(), input.end(), 0.0);
    for (auto& outputs : ready)
        std::fill (outputs.begin(), outputs.end(), 0.0);
    fill = 0;
    silentInputs = 0;
}

// Both branches filter the same input, so one forward transform serves two convolutions, and
// advance waits for both.
void FftInterpolator::processBlock() noexcept
{
    const std::size_t size = core.blockSize();
    core.pushSpectrum (0, input.data());
    for (std::size_t r = 0; r < 2; ++r)
    {
        const PartitionedCore::FilterSpectrum* filter = &branches[r];
        core.convolve (&filter, 1, ready[r].data());
    }
    core.advance();
    // The block just used becomes the first half of the next window.
    std::copy (input.begin() + static_cast<long> (size), input.end(), input.begin());
}

FftDecimator::FftDecimator (const std::vector<double>& h, std::size_t blockSize)
    : core (blockSize, partitionsFor (h, blockSize), 2)
    , branches{core.transformFilter (polyphaseBranch (h, 0, 1.0)),
               core.transformFilter (polyphaseBranch (h, 1, 1.0))}
    , input{std::vector<double> (2 * blockSize, 0.0), std::vector<double> (2 * blockSize, 0.0)}
    , ready (blockSize, 0.0)
{
}

// The number of outputs equals the number of even-positioned inputs, counted across calls. Three
// inputs from a fresh start give 2 outputs and set nextIsOdd; the next call's first sample then
// only fills lastOdd and gives none.
std::size_t FftDecimator::process (const double* in, std::size_t n, double* out) noexcept
{
    // Odd input 2 k − 1 joins the odd branch at position k, beside even input 2 k; output 0
    // pairs with the silence before the first input.
    const std::size_t size = core.blockSize();
    std::size_t written = 0;
    std::size_t t = 0;
    if (nextIsOdd && n > 0)
    {
        lastOdd = in[t++];
        nextIsOdd = false;
        if (lastOdd == 0.0)
            ++silentInputs;
        else
        {
            // The first sound after silence opens a new block, as below.
            if (silentInputs >= 2 * core.silentSpan())
                fill = 0;
            silentInputs = 0;
        }
    }
    while (t < n)
    {
        if (silentInputs >= 2 * core.silentSpan())
        {
            // All the stage holds is zero, so are its outputs for these zeros: one for each
            // even input. The pair of the first sound (with a zero odd input before an even
            // one) then opens a new block.
            std::size_t sound = t;
            while (sound < n && in[sound] == 0.0)
                ++sound;
            // Here t is at an even input, so the count rounds up: three zeros cover two even
            // inputs and one odd, and the sound after them is odd.
            const std::size_t evens = (sound - t + 1) / 2;
            std::fill (out + written, out + written + evens, 0.0);
            written += evens;
            const bool soundIsOdd = (sound - t) % 2 == 1;
            t = sound;
            if (t == n)
            {
                nextIsOdd = soundIsOdd;
                break;
            }
            fill = 0;
            silentInputs = 0;
            lastOdd = 0.0;
            if (soundIsOdd)
            {
                lastOdd = in[t++];
                if (t == n)
                {
                    nextIsOdd = false;
                    break;
                }
            }
        }
        // Rounding up lets a last even input without its odd successor form a pair, as its odd
        // partner is the one before it.
        const std::size_t pairs = std::min ((n - t + 1) / 2, size - fill);
        double* evenStream = input[0].data() + size + fill;
        double* oddStream = input[1].data() + size + fill;
        const double* x = in + t;
        // Each pair takes the odd sample before its even one, so the first comes from the previous
        // pass or call.
        oddStream[0] = lastOdd;
        for (std::size_t i = 1; i < pairs; ++i)
            oddStream[i] = x[2 * i - 1];
        for (std::size_t i = 0; i < pairs; ++i)
            evenStream[i] = x[2 * i];
        std::copy_n (ready.data() + fill, pairs, out + written);
        written += pairs;
        const std::size_t consumed = std::min (2 * pairs, n - t);
        for (std::size_t i = 0; i < consumed; ++i)
            silentInputs = x[i] == 0.0 ? silentInputs + 1 : 0;
        // After an odd count the input ended on an even sample, and lastOdd is filled by the next
        // call. Otherwise the last sample read is odd and is kept for the next pair.
        nextIsOdd = consumed % 2 == 1;
        if (! nextIsOdd)
            lastOdd = x[consumed - 1];
        t += consumed;
        fill += pairs;
        if (fill == size)
        {
            processBlock();
            fill = 0;
        }
    }
    return written;
}

// Resets the even/odd phase too, so the next input counts as even.
void FftDecimator::clear() noexcept
{
    core.clear();
    for (auto& stream : input)
        std::fill (stream.begin(), stream.end(), 0.0);
    std::fill (ready.begin(), ready.end(), 0.0);
    fill = 0;
    lastOdd = 0.0;
    nextIsOdd = false;
    silentInputs = 0;
}

// Each branch has its own input stream, so two forward transforms feed one summed inverse. Both
// pushes must come before the convolve.
void FftDecimator::processBlock() noexcept
{
    const std::size_t size = core.blockSize();
    core.pushSpectrum (0, input[0].data());
    core.pushSpectrum (1, input[1].data());
    const PartitionedCore::FilterSpectrum* filters[] = {&branches[0], &branches[1]};
    core.convolve (filters, 2, ready.data());
    core.advance();
    for (auto& stream : input)
        std::copy (stream.begin() + static_cast<long> (size), stream.end(), stream.begin());
}
} // namespace r8b

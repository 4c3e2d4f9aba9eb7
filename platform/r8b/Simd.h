#pragma once

#include <cstddef>

namespace r8b::simd
{
/**
 * Block FIR: y[j] (+)= sum over t below length of taps[t] * x[j + t], for j below n; x holds
 * n + length − 1 samples. Adds to y when accumulate is set. [any thread; no allocation]
 */
void firBlock (const double* taps, std::size_t length, const double* x, double* y, std::size_t n,
               bool accumulate) noexcept;

/** One product of a sum of spectra: x * h, each on split real and imaginary arrays. */
struct SpectrumProduct
{
    const double* xRe;
    const double* xIm;
    const double* hRe;
    const double* hIm;
};

/**
 * out = the sum over the count products of x * h, for n bins, written as interleaved complex
 * values (real, imaginary) into 2 n doubles. The products are added in the order given, bin by
 * bin. [any thread; no allocation]
 */
void sumOfProducts (const SpectrumProduct* products, std::size_t count, double* out,
                    std::size_t n) noexcept;
} // namespace r8b::simd

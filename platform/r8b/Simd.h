#pragma once

#include "platform/cpu/HotLoop.h"

#include <cstddef>

namespace r8b::simd
{
/**
 * Block FIR: y[j] (+)= sum over t below length of taps[t] * x[j + t], for j below n; x holds
 * n + length − 1 samples. Adds to y when accumulate is set. Also built as firBlockBaseline and
 * firBlockV3 (platform/cpu/HotLoop.h), which give the same bits. [any thread; no allocation]
 */
QM_HOT_LOOP_DECLARE (firBlock, (const double* taps, std::size_t length, const double* x, double* y,
                                std::size_t n, bool accumulate));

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
 * bin. Also built as sumOfProductsBaseline and sumOfProductsV3. [any thread; no allocation]
 */
QM_HOT_LOOP_DECLARE (sumOfProducts, (const SpectrumProduct* products, std::size_t count,
                                     double* out, std::size_t n));
} // namespace r8b::simd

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

/**
 * Complex multiply-accumulate on split arrays: acc += x * h for n bins.
 * [any thread; no allocation]
 */
void complexMultiplyAdd (double* accRe, double* accIm, const double* xRe, const double* xIm,
                         const double* hRe, const double* hIm, std::size_t n) noexcept;
} // namespace r8b::simd

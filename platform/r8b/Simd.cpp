#include "platform/r8b/Simd.h"

#include "platform/cpu/HotLoop.h"

#include <cstring>

namespace r8b::simd
{
// The helpers below are internal and always inlined, so the ABI note on 32-byte vectors does
// not apply to them.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace
{
// Four doubles; the baseline build splits it into two SSE2 registers.
typedef double Vec4 __attribute__ ((vector_size (32)));

[[gnu::always_inline]] inline Vec4 load (const double* p) noexcept
{
    Vec4 v;
    std::memcpy (&v, p, sizeof v);
    return v;
}

[[gnu::always_inline]] inline void store (double* p, Vec4 v) noexcept
{
    std::memcpy (p, &v, sizeof v);
}

[[gnu::always_inline]] inline void firBlockLoop (const double* taps, std::size_t length,
                                                 const double* x, double* y, std::size_t n,
                                                 bool accumulate) noexcept
{
    // Sixteen outputs stay in registers across all taps: one load per four products and four
    // independent sums, each in plain tap order.
    constexpr std::size_t Width = 16;
    std::size_t j = 0;
    for (; j + Width <= n; j += Width)
    {
        Vec4 a0 = {};
        Vec4 a1 = {};
        Vec4 a2 = {};
        Vec4 a3 = {};
        const double* xj = x + j;
        for (std::size_t t = 0; t < length; ++t)
        {
            const double h = taps[t];
            a0 += h * load (xj + t);
            a1 += h * load (xj + t + 4);
            a2 += h * load (xj + t + 8);
            a3 += h * load (xj + t + 12);
        }
        if (accumulate)
        {
            a0 += load (y + j);
            a1 += load (y + j + 4);
            a2 += load (y + j + 8);
            a3 += load (y + j + 12);
        }
        store (y + j, a0);
        store (y + j + 4, a1);
        store (y + j + 8, a2);
        store (y + j + 12, a3);
    }
    for (; j < n; ++j)
    {
        double sum = 0.0;
        for (std::size_t t = 0; t < length; ++t)
            sum += taps[t] * x[j + t];
        y[j] = accumulate ? y[j] + sum : sum;
    }
}

[[gnu::always_inline]] inline void sumOfProductsLoop (const SpectrumProduct* products,
                                                      std::size_t count, double* out,
                                                      std::size_t n) noexcept
{
    // Eight bins stay in registers across all products: the sums are never stored until the
    // end, and each product is read once.
    constexpr std::size_t Width = 8;
    std::size_t b = 0;
    for (; b + Width <= n; b += Width)
    {
        Vec4 re0 = {};
        Vec4 re1 = {};
        Vec4 im0 = {};
        Vec4 im1 = {};
        for (std::size_t k = 0; k < count; ++k)
        {
            const SpectrumProduct& p = products[k];
            const Vec4 xr0 = load (p.xRe + b);
            const Vec4 xr1 = load (p.xRe + b + 4);
            const Vec4 xi0 = load (p.xIm + b);
            const Vec4 xi1 = load (p.xIm + b + 4);
            const Vec4 hr0 = load (p.hRe + b);
            const Vec4 hr1 = load (p.hRe + b + 4);
            const Vec4 hi0 = load (p.hIm + b);
            const Vec4 hi1 = load (p.hIm + b + 4);
            re0 += xr0 * hr0 - xi0 * hi0;
            re1 += xr1 * hr1 - xi1 * hi1;
            im0 += xr0 * hi0 + xi0 * hr0;
            im1 += xr1 * hi1 + xi1 * hr1;
        }
        double* o = out + 2 * b;
        for (std::size_t i = 0; i < 4; ++i)
        {
            o[2 * i] = re0[i];
            o[2 * i + 1] = im0[i];
            o[2 * i + 8] = re1[i];
            o[2 * i + 9] = im1[i];
        }
    }
    // The last bins: real parts, then imaginary parts. Computed together, GCC's vectoriser
    // turns the pair into one fused multiply-add-subtract on x86-64-v3 even without
    // contraction, so that build would round differently from the baseline.
    const std::size_t rest = b;
    for (b = rest; b < n; ++b)
    {
        double re = 0.0;
        for (std::size_t k = 0; k < count; ++k)
        {
            const SpectrumProduct& p = products[k];
            re += p.xRe[b] * p.hRe[b] - p.xIm[b] * p.hIm[b];
        }
        out[2 * b] = re;
    }
    for (b = rest; b < n; ++b)
    {
        double im = 0.0;
        for (std::size_t k = 0; k < count; ++k)
        {
            const SpectrumProduct& p = products[k];
            im += p.xRe[b] * p.hIm[b] + p.xIm[b] * p.hRe[b];
        }
        out[2 * b + 1] = im;
    }
}
} // namespace

QM_HOT_LOOP_DEFINE (firBlock, firBlockLoop,
                    (const double* taps, std::size_t length, const double* x, double* y,
                     std::size_t n, bool accumulate),
                    (taps, length, x, y, n, accumulate))
QM_HOT_LOOP_DEFINE (sumOfProducts, sumOfProductsLoop,
                    (const SpectrumProduct* products, std::size_t count, double* out,
                     std::size_t n),
                    (products, count, out, n))
} // namespace r8b::simd

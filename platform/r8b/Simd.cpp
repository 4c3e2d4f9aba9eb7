#include "platform/r8b/Simd.h"

#include <cstring>

// The hot loops are built twice: for the x86-64 baseline (SSE2) and for x86-64-v3 (AVX2 and
// FMA), chosen once at load time, so the shipped binary runs on every x86-64 machine. The load-time
// resolvers run before ThreadSanitizer's runtime starts, so sanitised builds keep one version.
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__) &&                            \
    ! defined(__SANITIZE_THREAD__)
#define R8B_HOT_LOOP __attribute__ ((target_clones ("arch=x86-64-v3", "default")))
#else
#define R8B_HOT_LOOP
#endif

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
} // namespace

R8B_HOT_LOOP void firBlock (const double* taps, std::size_t length, const double* x, double* y,
                            std::size_t n, bool accumulate) noexcept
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

R8B_HOT_LOOP void complexMultiplyAdd (double* __restrict accRe, double* __restrict accIm,
                                      const double* __restrict xRe, const double* __restrict xIm,
                                      const double* __restrict hRe, const double* __restrict hIm,
                                      std::size_t n) noexcept
{
#pragma omp simd
    for (std::size_t i = 0; i < n; ++i)
    {
        accRe[i] += xRe[i] * hRe[i] - xIm[i] * hIm[i];
        accIm[i] += xRe[i] * hIm[i] + xIm[i] * hRe[i];
    }
}
} // namespace r8b::simd

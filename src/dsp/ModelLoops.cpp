/*
 * Does the limiter model's per-sample arithmetic: pairing two channels into frames, multiplying
 * arrays, and clipping a product before a gain. Each loop body is written once and handed to
 * QM_HOT_LOOP_DEFINE under its public name. Forced inlining lets a body be compiled for the
 * instruction set of the function that takes it in. No state is kept, and n = 0 touches nothing.
 */
#include "src/dsp/ModelLoops.h"

namespace qm::dsp::loops
{
namespace
{
[[gnu::always_inline]] inline void interleaveLoop (double const* __restrict left,
                                                   double const* __restrict right,
                                                   std::array<double, 2>* __restrict frames,
                                                   std::size_t n) noexcept
{
    // left and right may be the same array, as for a mono model, because both are only read;
    // frames must overlap neither.
    for (std::size_t j = 0; j < n; ++j)
        frames[j] = {left[j], right[j]};
}

[[gnu::always_inline]] inline void multiplyInPlaceLoop (double* __restrict values,
                                                        double const* __restrict factors,
                                                        std::size_t n) noexcept
{
    for (std::size_t j = 0; j < n; ++j)
        values[j] *= factors[j];
}

/** in * side clipped at +/- t; a value that is not a number passes unchanged. */
[[gnu::always_inline]] inline double clip (double in, double side, double t) noexcept
{
    // Needs t >= 0. With side = 2 and t = 1, 0.8 gives 1.6 and returns 1, while -0.8 returns -1.
    // Both comparisons are false for a NaN, which therefore falls through to y.
    auto const y = in * side;
    return y > t ? t : (y < -t ? -t : y);
}

[[gnu::always_inline]] inline void clipAndScaleLoop (double const* in, double const* side,
                                                     double* out, std::size_t n, double t,
                                                     double gain) noexcept
{
    // The gain follows the clip, so the output peak is t * gain, not t.
    for (std::size_t j = 0; j < n; ++j)
        out[j] = clip (in[j], side[j], t) * gain;
}

[[gnu::always_inline]] inline void clipAndShapeLoop (double const* in, double const* side,
                                                     double const* gains, double* out,
                                                     std::size_t n, double t) noexcept
{
    for (std::size_t j = 0; j < n; ++j)
        out[j] = clip (in[j], side[j], t) * gains[j];
}
} // namespace

QM_HOT_LOOP_DEFINE (interleave, interleaveLoop,
                    (double const* __restrict left, double const* __restrict right,
                     std::array<double, 2>* __restrict frames, std::size_t n),
                    (left, right, frames, n))
QM_HOT_LOOP_DEFINE (multiplyInPlace, multiplyInPlaceLoop,
                    (double* __restrict values, double const* __restrict factors, std::size_t n),
                    (values, factors, n))
QM_HOT_LOOP_DEFINE (clipAndScale, clipAndScaleLoop,
                    (double const* in, double const* side, double* out, std::size_t n, double t,
                     double gain),
                    (in, side, out, n, t, gain))
QM_HOT_LOOP_DEFINE (clipAndShape, clipAndShapeLoop,
                    (double const* in, double const* side, double const* gains, double* out,
                     std::size_t n, double t),
                    (in, side, gains, out, n, t))
} // namespace qm::dsp::loops

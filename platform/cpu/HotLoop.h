#pragma once

// Hot loops built twice from one body: for the x86-64 baseline (SSE2) and for x86-64-v3 (AVX2),
// so the shipped binary runs on every x86-64 machine and uses the wider registers where they
// exist. The processor is asked once, when the module loads; each call then takes one branch.
// Both builds must give the same bits (the project builds without floating-point contraction,
// so the v3 build has no fused multiply-adds), and the tests run both on the same input.
// Meant for per-block loops called once or a few times per block.
//
//   QM_HOT_LOOP_DECLARE (scale, (double* v, std::size_t n, double g));
//   [[gnu::always_inline]] inline void scaleLoop (double* v, std::size_t n, double g) noexcept
//   { for (std::size_t j = 0; j < n; ++j) v[j] *= g; }
//   QM_HOT_LOOP_DEFINE (scale, scaleLoop, (double* v, std::size_t n, double g), (v, n, g))
//
// declare and define scale (the dispatching function), scaleBaseline and scaleV3, all
// returning void and noexcept. Without GCC on x86-64 both builds are the baseline.

namespace qm::cpu
{
/** True when this processor runs x86-64-v3 code (AVX2, FMA, BMI2, ...). Detected when the module
 * loads; false before that. [any thread; no lock] */
bool hasX86_64_V3() noexcept;
} // namespace qm::cpu

#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__)
#define QM_TARGET_X86_64_V3 __attribute__ ((target ("arch=x86-64-v3")))
#else
#define QM_TARGET_X86_64_V3
#endif

/** Declares name (the dispatching function), name##Baseline and name##V3 taking params. */
#define QM_HOT_LOOP_DECLARE(name, params)                                                          \
    void name params noexcept;                                                                     \
    void name##Baseline params noexcept;                                                           \
    void name##V3 params noexcept

/** Defines the three functions of QM_HOT_LOOP_DECLARE; each calls body (always inline) with
 * args, so each build of the loop is compiled for its own instruction set. */
#define QM_HOT_LOOP_DEFINE(name, body, params, args)                                               \
    void name##Baseline params noexcept { body args; }                                             \
    QM_TARGET_X86_64_V3 void name##V3 params noexcept { body args; }                               \
    void name params noexcept                                                                      \
    {                                                                                              \
        if (::qm::cpu::hasX86_64_V3())                                                             \
            name##V3 args;                                                                         \
        else                                                                                       \
            name##Baseline args;                                                                   \
    }

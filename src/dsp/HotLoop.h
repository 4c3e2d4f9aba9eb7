#pragma once

// QM_HOT_LOOP builds a function twice, for the x86-64 baseline (SSE2) and for x86-64-v3 (AVX2,
// FMA), and picks one once at load time, so the shipped binary runs on every x86-64 machine.
// The load-time resolvers run before ThreadSanitizer's runtime starts, so sanitised builds keep
// one version. Meant for per-block loops called once or a few times per block.
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__) &&                            \
    ! defined(__SANITIZE_THREAD__)
#define QM_HOT_LOOP __attribute__ ((target_clones ("arch=x86-64-v3", "default")))
#else
#define QM_HOT_LOOP
#endif

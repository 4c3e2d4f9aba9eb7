#include "platform/cpu/HotLoop.h"

namespace qm::cpu
{
namespace
{
bool detectX86_64_V3() noexcept
{
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__)
    // Needed before constructors of other modules may have run the library's own detection.
    __builtin_cpu_init();
    return __builtin_cpu_supports ("x86-64-v3") != 0;
#else
    return false;
#endif
}

// Set while the module loads, before any block is processed; read-only after that.
bool const runsX86_64_V3 = detectX86_64_V3();
} // namespace

bool hasX86_64_V3() noexcept { return runsX86_64_V3; }
} // namespace qm::cpu

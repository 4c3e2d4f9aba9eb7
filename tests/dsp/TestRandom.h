#pragma once

#include <cstdint>
#include <cstdlib>
#include <random>

namespace qm::test
{
/** Seed of the suite's random generators: $SEED when set, else a fixed value. */
inline std::uint32_t testSeed()
{
    if (char const* text = std::getenv ("SEED"))
        return static_cast<std::uint32_t> (std::strtoul (text, nullptr, 10));
    return 20261219u;
}

/** A generator seeded with testSeed(). */
inline std::mt19937 seededGenerator() { return std::mt19937 (testSeed()); }
} // namespace qm::test

#pragma once

#include <cstddef>

namespace qm::test
{
/**
 * Counts the global operator new calls made by the current thread while it is alive.
 * Linking the test_support objects replaces the global allocation functions.
 */
class AllocationScope
{
public:
    AllocationScope() noexcept;
    ~AllocationScope();
    AllocationScope (AllocationScope const&) = delete;
    AllocationScope& operator= (AllocationScope const&) = delete;

    /** Allocations made by this thread since the scope began. */
    std::size_t count() const noexcept;

private:
    std::size_t start;
    bool wasArmed;
};

/** Allocations counted on this thread while any scope was armed. */
std::size_t allocationsOnThisThread() noexcept;
} // namespace qm::test

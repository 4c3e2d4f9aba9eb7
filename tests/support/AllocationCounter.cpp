/*
 * Replaces the global operator new and delete with versions over malloc and free that count
 * allocations on threads where a scope is armed. The operators funnel into allocate and
 * allocateAligned, which raise a per-thread counter; AllocationScope arms the counting and reports
 * the growth since its construction. The counter is never reset, so scopes work by difference and
 * can be nested.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
// Being thread-local, the flag and the counter need no locking, and allocations on other threads
// do not disturb a measurement.
thread_local bool armed = false;
thread_local std::size_t counted = 0;

void* allocate (std::size_t size)
{
    // Counts the attempt before malloc runs, so a failed allocation is included.
    if (armed)
        ++counted;
    // malloc may return null for zero bytes, which would look like a failure, whereas operator new
    // must return a usable pointer.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (armed)
        ++counted;
    auto const align = static_cast<std::size_t> (alignment);
    // Rounds up to a multiple of the alignment, as aligned_alloc expects: 20 bytes at alignment 16
    // give 35 / 16 * 16 = 32.
    auto const rounded = (size + align - 1) / align * align;
    if (void* p = std::aligned_alloc (align, rounded == 0 ? align : rounded))
        return p;
    throw std::bad_alloc();
}
} // namespace

namespace qm::test
{
AllocationScope::AllocationScope() noexcept
    : start (counted)
    , wasArmed (armed)
{
    armed = true;
}

// Restores the earlier flag instead of clearing it, so an outer scope goes on counting after an
// inner one ends.
AllocationScope::~AllocationScope() { armed = wasArmed; }

std::size_t AllocationScope::count() const noexcept { return counted - start; }

std::size_t allocationsOnThisThread() noexcept { return counted; }
} // namespace qm::test

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
// The nothrow forms share the counting path and turn its bad_alloc into a null result.
void* operator new (std::size_t size, std::nothrow_t const&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, std::nothrow_t const&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new (std::size_t size, std::align_val_t a, std::nothrow_t const&) noexcept
{
    try
    {
        return allocateAligned (size, a);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, std::align_val_t a, std::nothrow_t const&) noexcept
{
    try
    {
        return allocateAligned (size, a);
    }
    catch (...)
    {
        return nullptr;
    }
}

// free accepts memory from both malloc and aligned_alloc, so the delete forms need not know which
// one supplied the block.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::nothrow_t const&) noexcept { std::free (p); }
void operator delete[] (void* p, std::nothrow_t const&) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

#pragma once

// FUnknownImpl: reference counting and interface lookup for objects implementing VST3 interfaces.

#include "platform/vst3/FUnknown.h"

#include <atomic>
#include <tuple>
#include <utility>
#include <type_traits>

namespace Steinberg
{
/**
 * Base of an object that implements Interfaces... (each a VST3 interface class). Serves
 * queryInterface for every listed interface and every interface it derives from (FUnknown through
 * the first listed one), and counts references atomically; the object deletes itself when the
 * count reaches 0. Starts with one reference, owned by the creator. Thread-safe.
 */
template <class... Interfaces>
class FUnknownImpl : public Interfaces...
{
public:
    FUnknownImpl() = default;
    FUnknownImpl (const FUnknownImpl&) = delete;
    FUnknownImpl& operator= (const FUnknownImpl&) = delete;
    virtual ~FUnknownImpl() = default;

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (obj == nullptr)
        {
            return kInvalidArgument;
        }
        *obj = nullptr;
        if (iid == nullptr)
        {
            return kNoInterface;
        }
        void* found = nullptr;
        ((found = found != nullptr ? found : findIn<Interfaces, Interfaces> (iid)), ...);
        if (found == nullptr)
        {
            found = queryExtraInterface (iid);
        }
        if (found == nullptr)
        {
            return kNoInterface;
        }
        addRef();
        *obj = found;
        return kResultOk;
    }

    uint32 PLUGIN_API addRef() override
    {
        // Relaxed: taking a reference needs no ordering, the caller already holds one.
        return refCount.fetch_add (1, std::memory_order_relaxed) + 1;
    }

    uint32 PLUGIN_API release() override
    {
        // Acquire-release: every use of the object happens before the delete by the last owner.
        const uint32 remaining = refCount.fetch_sub (1, std::memory_order_acq_rel) - 1;
        if (remaining == 0)
        {
            delete this;
        }
        return remaining;
    }

    /** Current reference count (for diagnostics; may change at once on other threads). */
    uint32 referenceCount() const noexcept { return refCount.load (std::memory_order_relaxed); }

protected:
    /** Override to serve further interface ids; return the interface pointer or null. */
    virtual void* queryExtraInterface (const TUID /*iid*/) { return nullptr; }

    /** The FUnknown of the first listed interface: the object's identity. */
    FUnknown* unknown() noexcept
    {
        using First = std::tuple_element_t<0, std::tuple<Interfaces...>>;
        return static_cast<FUnknown*> (static_cast<First*> (this));
    }

private:
    template <class Leaf, class I>
    void* findIn (const TUID iid) noexcept
    {
        if (iidEqual (iid, I::iid))
        {
            return static_cast<I*> (static_cast<Leaf*> (this));
        }
        if constexpr (! std::is_void_v<typename I::BaseInterface>)
        {
            return findIn<Leaf, typename I::BaseInterface> (iid);
        }
        else
        {
            return nullptr;
        }
    }

    std::atomic<uint32> refCount{1};
};

/** Owning pointer to an interface: releases on destruction. Not thread-safe itself. */
template <class I>
class IPtr
{
public:
    IPtr() noexcept = default;
    /** Takes over one reference of p when adopt, else adds one. */
    IPtr (I* p, bool adopt) noexcept
        : ptr (p)
    {
        if (ptr != nullptr && ! adopt)
        {
            ptr->addRef();
        }
    }
    IPtr (const IPtr& other) noexcept
        : IPtr (other.ptr, false)
    {
    }
    IPtr (IPtr&& other) noexcept
        : ptr (other.ptr)
    {
        other.ptr = nullptr;
    }
    IPtr& operator= (IPtr other) noexcept
    {
        std::swap (ptr, other.ptr);
        return *this;
    }
    ~IPtr()
    {
        if (ptr != nullptr)
        {
            ptr->release();
        }
    }

    I* get() const noexcept { return ptr; }
    I* operator->() const noexcept { return ptr; }
    explicit operator bool() const noexcept { return ptr != nullptr; }

private:
    I* ptr = nullptr;
};

/** Queries interface I from unknown (null-safe); empty on failure. */
template <class I>
IPtr<I> queryInterfaceOf (FUnknown* unknown) noexcept
{
    void* obj = nullptr;
    if (unknown == nullptr || unknown->queryInterface (I::iid, &obj) != kResultOk)
    {
        return {};
    }
    return IPtr<I> (static_cast<I*> (obj), true);
}
} // namespace Steinberg

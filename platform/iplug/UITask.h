#pragma once

// UITask: a small callable that can be handed to the GUI thread without allocating.

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace iplug
{
/**
 * A move-only void() callable stored inside the object (at most `capacity` bytes of captures,
 * nothrow-movable); making, moving and running one never allocates. A default one is empty and
 * does nothing when run.
 */
class UITask
{
public:
    /** Largest callable, in bytes. */
    static constexpr std::size_t capacity = 64;

    UITask() noexcept = default;

    template <class F, class Fn = std::decay_t<F>,
              class = std::enable_if_t<! std::is_same_v<Fn, UITask> && std::is_invocable_v<Fn&>>>
    UITask (F&& f) noexcept (
        std::is_nothrow_constructible_v<Fn, F&&>) // NOLINT: implicit on purpose
    {
        static_assert (sizeof (Fn) <= capacity, "captures too large for a UITask");
        static_assert (alignof (Fn) <= alignof (std::max_align_t), "over-aligned capture");
        static_assert (std::is_nothrow_move_constructible_v<Fn>, "captures must move nothrow");
        ::new (static_cast<void*> (storage)) Fn (std::forward<F> (f));
        ops = &opsFor<Fn>;
    }

    UITask (UITask&& other) noexcept { takeFrom (other); }
    UITask& operator= (UITask&& other) noexcept
    {
        if (this != &other)
        {
            reset();
            takeFrom (other);
        }
        return *this;
    }
    UITask (const UITask&) = delete;
    UITask& operator= (const UITask&) = delete;
    ~UITask() { reset(); }

    /** True when it holds a callable. */
    explicit operator bool() const noexcept { return ops != nullptr; }
    /** Runs the callable (nothing when empty). */
    void operator()()
    {
        if (ops != nullptr)
        {
            ops->invoke (storage);
        }
    }
    /** Destroys the callable; the task is empty afterwards. */
    void reset() noexcept
    {
        if (ops != nullptr)
        {
            ops->destroy (storage);
            ops = nullptr;
        }
    }

private:
    struct Ops
    {
        void (*invoke) (void*);
        void (*relocate) (void* to, void* from) noexcept;
        void (*destroy) (void*) noexcept;
    };

    template <class Fn>
    static constexpr Ops opsFor{[] (void* p) { (*static_cast<Fn*> (p))(); },
                                [] (void* to, void* from) noexcept
                                {
                                    ::new (to) Fn (std::move (*static_cast<Fn*> (from)));
                                    static_cast<Fn*> (from)->~Fn();
                                },
                                [] (void* p) noexcept { static_cast<Fn*> (p)->~Fn(); }};

    void takeFrom (UITask& other) noexcept
    {
        if (other.ops != nullptr)
        {
            other.ops->relocate (storage, other.storage);
            ops = other.ops;
            other.ops = nullptr;
        }
    }

    alignas (std::max_align_t) unsigned char storage[capacity];
    const Ops* ops = nullptr;
};
} // namespace iplug

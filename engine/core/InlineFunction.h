#pragma once
// A callback that keeps what it captures inside itself, never on the heap: the
// type of the calls that services answer while the game is played. A callable
// whose captures do not fit the room does not compile, so a callback never
// allocates behind its caller's back. (std::function puts every capture that
// is not a plain value on the heap: a weak reference to a component is enough.)
// Copyable, like std::function; calling an empty one throws std::bad_function_call.
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace wl {

template <class Signature, std::size_t Room = 32> class InlineFunction;

template <class R, class... Args, std::size_t Room> class InlineFunction<R(Args...), Room> {
public:
    InlineFunction() noexcept = default;
    InlineFunction(std::nullptr_t) noexcept {}

    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, InlineFunction> &&
                                       std::is_invocable_r_v<R, D&, Args...>>>
    InlineFunction(F&& f) {
        static_assert(sizeof(D) <= Room, "the callback's captures do not fit in its room");
        static_assert(alignof(D) <= alignof(void*),
                      "the callback's captures need a wider alignment");
        static_assert(std::is_copy_constructible_v<D>, "a callback is copyable");
        static_assert(std::is_nothrow_move_constructible_v<D>, "a callback moves without throwing");
        ::new (static_cast<void*>(room_)) D(std::forward<F>(f));
        ops_ = &kOps<D>;
    }

    InlineFunction(const InlineFunction& other) {
        if (other.ops_) other.ops_->copy(room_, other.room_);
        ops_ = other.ops_;
    }
    InlineFunction(InlineFunction&& other) noexcept { Take(other); }
    InlineFunction& operator=(const InlineFunction& other) {
        if (this != &other) {
            InlineFunction copy(other);
            reset();
            Take(copy);
        }
        return *this;
    }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            reset();
            Take(other);
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) noexcept {
        reset();
        return *this;
    }
    ~InlineFunction() { reset(); }

    explicit operator bool() const noexcept { return ops_ != nullptr; }

    R operator()(Args... args) const {
        if (!ops_) throw std::bad_function_call();
        return ops_->call(room_, std::forward<Args>(args)...);
    }

private:
    struct Ops {
        R (*call)(void* f, Args&&... args);
        void (*copy)(void* to, const void* from);
        void (*moveAndEnd)(void* to, void* from) noexcept; // `from` is destroyed after the move
        void (*destroy)(void* f) noexcept;
    };
    template <class D>
    static constexpr Ops kOps{
        [](void* f, Args&&... args) -> R {
            return std::invoke(*static_cast<D*>(f), std::forward<Args>(args)...);
        },
        [](void* to, const void* from) { ::new (to) D(*static_cast<const D*>(from)); },
        [](void* to, void* from) noexcept {
            ::new (to) D(std::move(*static_cast<D*>(from)));
            static_cast<D*>(from)->~D();
        },
        [](void* f) noexcept { static_cast<D*>(f)->~D(); }};

    void Take(InlineFunction& other) noexcept {
        if (!other.ops_) return;
        other.ops_->moveAndEnd(room_, other.room_);
        ops_ = std::exchange(other.ops_, nullptr);
    }
    void reset() noexcept {
        if (ops_) std::exchange(ops_, nullptr)->destroy(room_);
    }

    alignas(void*) mutable unsigned char room_[Room];
    const Ops* ops_ = nullptr;
};

} // namespace wl

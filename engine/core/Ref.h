#pragma once
// Weak references. Every object and component owns a shared life token; a Ref
// holds the pointer together with that token, so a destroyed target reads as
// missing instead of dangling. Copying a Ref never allocates.
#include "engine/core/ScriptError.h"

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace wl {

struct LifeToken {
    bool alive = true;
    long holders = 1; // the object and every Ref to it; the last one frees the token

    // Freed tokens are kept for the next objects instead of going back to the
    // heap: a scene has a token per object and per component, and thousands of
    // tiny frees at a scene's teardown make the allocator's next large request
    // slow (it sorts them all first). Main thread only, like the count.
    static void* operator new(std::size_t size);
    static void operator delete(void* token) noexcept;
};

// Shares one life token; the count is plain, since objects live on the main thread.
class LifeHandle {
public:
    LifeHandle() = default;
    explicit LifeHandle(LifeToken* adopted) : token_(adopted) {}
    LifeHandle(const LifeHandle& other) noexcept : token_(other.token_) {
        if (token_) ++token_->holders;
    }
    LifeHandle(LifeHandle&& other) noexcept : token_(std::exchange(other.token_, nullptr)) {}
    LifeHandle& operator=(LifeHandle other) noexcept {
        std::swap(token_, other.token_);
        return *this;
    }
    ~LifeHandle() { reset(); }
    void reset() {
        if (token_ && --token_->holders == 0) delete token_;
        token_ = nullptr;
    }
    LifeToken* operator->() const { return token_; }
    explicit operator bool() const { return token_ != nullptr; }

private:
    LifeToken* token_ = nullptr;
};

// Base of everything a Ref can point at.
class Object {
public:
    Object() : life_(new LifeToken) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { life_->alive = false; }

    const LifeHandle& Life() const { return life_; }
    bool Alive() const { return life_->alive; }

protected:
    void MarkDead() { life_->alive = false; }

private:
    LifeHandle life_;
};

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) {
            ptr_ = target;
            life_ = static_cast<const Object*>(target)->Life();
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    // The target, or nullptr when it was never set or has been destroyed.
    T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }

    // Dereferencing a missing reference is a script error, never UB.
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }

    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }
    // True when the Ref was set to something (which may since have died).
    bool WasSet() const { return ptr_ != nullptr; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* Checked() const {
        T* p = get();
        if (!p) throw ScriptError("missing reference");
        return p;
    }
    T* ptr_ = nullptr;
    LifeHandle life_;
};

} // namespace wl

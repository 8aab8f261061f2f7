#pragma once
// Ref<T>: a non-owning handle to an Object that reads null once its target is destroyed.
// Every reference between scene objects (scene fields, lists, tween targets, captures in
// callbacks) is a Ref; raw pointers never outlive a call.

#include <cstdio>
#include <cstdlib>
#include <type_traits>
#include <utility>

#include "platform/core/Object.h"

namespace platform {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) { Reset(other.Get()); }
    Ref(const Ref& other) : liveness_(other.liveness_), target_(other.target_) {
        if (liveness_) liveness_->Hold();
    }
    Ref(Ref&& other) noexcept
        : liveness_(std::exchange(other.liveness_, nullptr)), target_(std::exchange(other.target_, nullptr)) {}
    Ref& operator=(Ref other) noexcept {
        std::swap(liveness_, other.liveness_);
        std::swap(target_, other.target_);
        return *this;
    }
    ~Ref() {
        if (liveness_) liveness_->Release();
    }

    // Returns the target, or null when it was never set or has been destroyed.
    T* Get() const { return liveness_ && liveness_->alive ? target_ : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    // Dereferencing a dead Ref is a checked error: it stops the program with a message.
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }

    void Reset(T* target = nullptr) {
        Liveness* fresh = target ? static_cast<const Object*>(target)->GetLiveness() : nullptr;
        if (fresh) fresh->Hold();
        if (liveness_) liveness_->Release();
        liveness_ = fresh;
        target_ = target;
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    T* Checked() const {
        T* t = Get();
        if (!t) {
            std::fprintf(stderr, "fatal: use of a destroyed or unset object reference\n");
            std::abort();
        }
        return t;
    }

    Liveness* liveness_ = nullptr;  // held while set
    T* target_ = nullptr;
};

}  // namespace platform

#pragma once
// A handle to a scene object, transform or component that reads as empty once its target is
// destroyed. Fields that point at other objects use it so that nothing dangles.
#include "engine/core/Assert.h"
#include "engine/core/Object.h"

#include <memory>
#include <type_traits>

namespace engine {

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>> Ref(const Ref<U>& other) {
        reset(other.get());
    }

    /// The target, or null when unset or destroyed.
    T* get() const { return (anchor_ && anchor_->object) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    /// The target; asserts that there is one (test with `if (ref)` first).
    T& operator*() const {
        T* t = get();
        VORTELAK_ASSERT(t != nullptr, "dereferenced an empty Ref");
        return *t;
    }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }

    void reset(T* target = nullptr) {
        ptr_ = target;
        anchor_ = target ? static_cast<const Object*>(target)->anchor() : nullptr;
    }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<ObjectAnchor> anchor_;
};

} // namespace engine

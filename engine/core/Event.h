#pragma once
// A list of callables (button clicks, a dialogue's end). Code adds listeners; scene data binds
// persistent calls to `object/Component.method`, optionally with a constant argument. A call that
// throws is logged, its owner (the bound component, or the behaviour a listener was added for) is
// disabled, and the other calls still run.
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Behaviour;
class Component;

struct PersistentCall {
    Ref<Component> target;
    std::string method;
    /// The constant argument from scene data; null when the binding gives none.
    std::shared_ptr<const nlohmann::json> arg;
};

namespace detail {
/// Calls a bound method through the guard; the overloads pass the event's own argument, which a
/// constant argument from scene data replaces.
void InvokePersistent(const PersistentCall& call);
void InvokePersistent(const PersistentCall& call, bool dynamicArg);
void InvokePersistent(const PersistentCall& call, double dynamicArg);
void InvokePersistent(const PersistentCall& call, std::string_view dynamicArg);
/// Runs a listener through the guard: for `owner` when `owned` (skipped once it is gone).
void InvokeListener(const Ref<Behaviour>& owner, bool owned, const std::function<void()>& call);
/// A handle to `owner` (made where Behaviour is a complete type).
Ref<Behaviour> OwnerRef(Behaviour& owner);

/// Event arguments that a bound method may receive as its value.
template <class A>
inline constexpr bool kPassableArg =
    std::is_arithmetic_v<A> || std::is_enum_v<A> || std::is_convertible_v<const A&, std::string_view>;
} // namespace detail

template <class... Args> class Event {
public:
    using Listener = std::function<void(Args...)>;

    /// Adds a listener called on every Invoke, after the scene's bound calls. A throw is logged and
    /// the other calls still run.
    void AddListener(Listener l) { listeners_.push_back({std::move(l), {}, false}); }
    /// Adds a listener that runs only while `owner` exists; a throw is logged and disables `owner`.
    void AddListener(Behaviour& owner, Listener l) {
        listeners_.push_back({std::move(l), detail::OwnerRef(owner), true});
    }
    /// Removes the listeners added by code (bound calls from scene data stay).
    void RemoveAllListeners() { listeners_.clear(); }
    /// Calls the bound calls, then the listeners. Safe if a callee changes this event.
    void Invoke(Args... args) const {
        const auto calls = persistent;
        for (const auto& c : calls) {
            if constexpr (sizeof...(Args) == 1 && (detail::kPassableArg<std::decay_t<Args>> && ...)) {
                (PassArg(c, args), ...);
            } else {
                detail::InvokePersistent(c);
            }
        }
        const auto ls = listeners_;
        for (const auto& l : ls)
            if (l.call) detail::InvokeListener(l.owner, l.owned, [&] { l.call(args...); });
    }
    size_t listenerCount() const { return listeners_.size() + persistent.size(); }

    std::vector<PersistentCall> persistent;

private:
    struct Entry {
        Listener call;
        Ref<Behaviour> owner;
        bool owned = false;
    };
    template <class A> static void PassArg(const PersistentCall& c, const A& a) {
        using D = std::decay_t<A>;
        if constexpr (std::is_same_v<D, bool>)
            detail::InvokePersistent(c, a);
        else if constexpr (std::is_enum_v<D>)
            detail::InvokePersistent(c, static_cast<double>(static_cast<std::underlying_type_t<D>>(a)));
        else if constexpr (std::is_arithmetic_v<D>)
            detail::InvokePersistent(c, static_cast<double>(a));
        else
            detail::InvokePersistent(c, std::string_view(a));
    }
    std::vector<Entry> listeners_;
};

namespace detail {
bool ReadPersistentCalls(std::vector<PersistentCall>& out, const nlohmann::json& j, ReadContext& ctx);
void CopyPersistentCalls(std::vector<PersistentCall>& d, const std::vector<PersistentCall>& s,
                         const CopyContext& c);
} // namespace detail

/// [{"target": {"ref": "Path"}, "component": "Type", "method": "Name", "arg": value}, ...]; a binding may
/// also be written "Path/To/Object/Component.method" or {"call": "Path/Component.method", "arg": value}.
template <class... Args> struct FieldTraits<Event<Args...>> {
    static bool Read(Event<Args...>& v, const nlohmann::json& j, ReadContext& ctx) {
        return detail::ReadPersistentCalls(v.persistent, j, ctx);
    }
    static void Copy(Event<Args...>& d, const Event<Args...>& s, const CopyContext& c) {
        detail::CopyPersistentCalls(d.persistent, s.persistent, c);
    }
};

} // namespace engine

#pragma once
// A list of callables (button clicks, a dialogue's end). Code adds listeners; scene data binds
// persistent calls to `object/Component.method`, optionally with a constant argument.
#include "engine/core/Reflection.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

struct PersistentCall {
    Ref<Component> target;
    std::string method;
    json arg;
    bool hasArg = false;
};

namespace detail {
/// Calls a bound method; `dynamicArg` (may be null) is the event's own argument.
void InvokePersistent(const PersistentCall& call, const json* dynamicArg);
} // namespace detail

template <class... Args> class Event {
public:
    using Listener = std::function<void(Args...)>;

    /// Adds a listener called on every Invoke, after the scene's bound calls.
    void AddListener(Listener l) { listeners_.push_back(std::move(l)); }
    /// Removes the listeners added by code (bound calls from scene data stay).
    void RemoveAllListeners() { listeners_.clear(); }
    /// Calls the bound calls, then the listeners. Safe if a callee changes this event.
    void Invoke(Args... args) const {
        const auto calls = persistent;
        for (const auto& c : calls) {
            if constexpr (sizeof...(Args) == 1 && (std::is_constructible_v<json, Args> && ...)) {
                const json dyn(args...);
                detail::InvokePersistent(c, &dyn);
            } else {
                detail::InvokePersistent(c, nullptr);
            }
        }
        const auto ls = listeners_;
        for (const auto& l : ls)
            if (l) l(args...);
    }
    size_t listenerCount() const { return listeners_.size() + persistent.size(); }

    std::vector<PersistentCall> persistent;

private:
    std::vector<Listener> listeners_;
};

namespace detail {
bool ReadPersistentCalls(std::vector<PersistentCall>& out, const json& j, ReadContext& ctx);
void CopyPersistentCalls(std::vector<PersistentCall>& d, const std::vector<PersistentCall>& s,
                         const CopyContext& c);
} // namespace detail

/// [{"target": {"ref": "Path"}, "component": "Type", "method": "Name", "arg": value}, ...]; a binding may
/// also be written "Path/To/Object/Component.method" or {"call": "Path/Component.method", "arg": value}.
template <class... Args> struct FieldTraits<Event<Args...>> {
    static bool Read(Event<Args...>& v, const json& j, ReadContext& ctx) {
        return detail::ReadPersistentCalls(v.persistent, j, ctx);
    }
    static void Copy(Event<Args...>& d, const Event<Args...>& s, const CopyContext& c) {
        detail::CopyPersistentCalls(d.persistent, s.persistent, c);
    }
};

} // namespace engine

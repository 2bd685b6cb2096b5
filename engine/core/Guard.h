#pragma once
// The one rule for a behaviour call that throws: the line names the class, the method and the
// object, that component is disabled, and the frame goes on. Every place the engine calls into a
// behaviour or a component's lifecycle (frame passes, Awake/OnEnable/OnDisable/OnDestroy, moments,
// pointer events, routines, event calls) goes through CallGuarded.
#include <exception>
#include <utility>

namespace engine {

class Component;

namespace detail {
/// Logs the failure and disables `c` (a component that is already disabled stays so).
void ComponentThrew(Component& c, const char* method, const char* what);
/// Logs the failure of a call that no component owns.
void UnownedThrew(const char* call, const char* what);
} // namespace detail

/// Runs `call` (a call of `method` on `c`); false when it threw, which is logged and disables `c`.
template <class F> bool CallGuarded(Component& c, const char* method, F&& call) {
    try {
        std::forward<F>(call)();
        return true;
    } catch (const std::exception& e) {
        detail::ComponentThrew(c, method, e.what());
    } catch (...) {
        detail::ComponentThrew(c, method, "an exception that is not a std::exception");
    }
    return false;
}

/// Runs `call` on behalf of no component (a listener added by code); false when it threw, which is
/// logged with `what` naming the call. Nothing is disabled.
template <class F> bool CallGuardedUnowned(const char* what, F&& call) {
    try {
        std::forward<F>(call)();
        return true;
    } catch (const std::exception& e) {
        detail::UnownedThrew(what, e.what());
    } catch (...) {
        detail::UnownedThrew(what, "an exception that is not a std::exception");
    }
    return false;
}

} // namespace engine

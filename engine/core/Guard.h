#pragma once
// The one rule for a behaviour call that throws: the line names the object, the class and the
// method, that behaviour is disabled, and the frame goes on. Every place the engine calls into a
// behaviour (frame passes, moments, pointer events, routines) goes through CallGuarded.
#include <exception>
#include <utility>

namespace engine {

class Behaviour;

namespace detail {
/// Logs the failure once and disables `b`.
void BehaviourThrew(Behaviour& b, const char* method, const char* what);
} // namespace detail

/// Runs `call` (a call of `method` on `b`); false when it threw, which is logged and disables `b`.
template <class F> bool CallGuarded(Behaviour& b, const char* method, F&& call) {
    try {
        std::forward<F>(call)();
        return true;
    } catch (const std::exception& e) {
        detail::BehaviourThrew(b, method, e.what());
    } catch (...) {
        detail::BehaviourThrew(b, method, "an exception that is not a std::exception");
    }
    return false;
}

} // namespace engine

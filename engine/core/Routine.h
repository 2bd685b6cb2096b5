#pragma once
// Timed routines as C++20 coroutines. A routine runs at once when started, up to its first wait,
// then resumes once per frame at the point its wait names:
//   Routine Blink() { co_await Seconds(2); co_await NextFrame{}; co_await Other(); }
// `co_await Other()` runs another routine to its end before going on.
// A routine that throws ends there (with the routines awaiting it); the line names its behaviour,
// which is disabled.
#include "engine/core/Ref.h"

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Behaviour;
struct RoutineEntry;

/// A coroutine that the scheduler drives; returned by routine functions, started with StartRoutine.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineEntry* entry = nullptr;
        std::coroutine_handle<> parent;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle handle() const { return handle_; }
    bool valid() const { return static_cast<bool>(handle_); }

    // Awaiting a routine runs it as a child of the awaiting one.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

private:
    Handle handle_;
};

enum class WaitKind { None, Frame, GameSeconds, RealSeconds, EndOfFrame, Until };

/// Waits until the next frame's routine pass.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Waits `seconds` of game time (frozen while the time scale is 0).
struct Seconds {
    explicit Seconds(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Waits `seconds` of real time (runs on while the time scale is 0).
struct RealSeconds {
    explicit RealSeconds(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Waits until this frame has been drawn.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Waits until `pred` is true, checked once per frame from the next frame on.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
    std::function<bool()> pred;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

/// Identifies a started routine; 0 means none.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

struct RoutineEntry {
    uint64_t id = 0;
    Ref<Behaviour> owner;
    bool hasOwner = false;
    Routine root;
    std::coroutine_handle<> leaf;
    WaitKind kind = WaitKind::None;
    double wakeAt = 0;
    int64_t frameRegistered = 0;
    std::function<bool()> pred;
    bool done = false;
    bool stopped = false;
    /// What the routine threw; reported by the scheduler once the resume returns.
    std::exception_ptr error;
    void SetWait(WaitKind k, double at);
};

enum class RoutinePhase { Update, EndOfFrame };

/// Runs every started routine at its wake point. Owned by the engine; not for direct use by games.
class RoutineScheduler {
public:
    ~RoutineScheduler();
    /// Starts `r` for `owner` (may be null) and runs it up to its first wait.
    RoutineHandle Start(Behaviour* owner, Routine r);
    /// Stops one routine; it never resumes.
    void Stop(RoutineHandle h);
    /// Stops every routine of `owner`.
    void StopOwner(const Behaviour* owner);
    /// True while the routine has neither finished nor been stopped.
    bool IsRunning(RoutineHandle h) const;
    /// Resumes the routines whose wait ends at this phase.
    void Tick(RoutinePhase phase);
    /// Frees finished and stopped routines; does nothing while a routine is executing.
    void Collect();
    /// Stops and frees everything.
    void Clear();
    size_t count() const { return entries_.size() + added_.size(); }

private:
    bool Ready(RoutineEntry& e, RoutinePhase phase);
    /// Runs `e` from its leaf up to its next wait or its end; a throw ends it and is reported.
    void Resume(RoutineEntry& e);
    /// Logs what `e` threw (with its owner) and disables the owner.
    void ReportFailure(RoutineEntry& e);
    std::vector<std::unique_ptr<RoutineEntry>> entries_;
    std::vector<std::unique_ptr<RoutineEntry>> added_;
    uint64_t nextId_ = 1;
    int depth_ = 0;
};

} // namespace engine

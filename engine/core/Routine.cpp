/*
 * Runs coroutines in steps spread over frames. Start wraps a coroutine in a RoutineEntry and
 * resumes it at once; a wait's await_suspend writes what it waits for into that entry, and Tick
 * later asks Ready whether the wait is over and resumes the entry's leaf, the innermost coroutine
 * of an await chain. Awaiting a routine moves leaf to the child, and the final awaiter moves it
 * back to the parent. Stopping only sets a flag: Collect destroys the frames, and it returns early
 * unless depth_ is 0, so no frame is freed while it executes.
 */
#include "engine/core/Routine.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <utility>

namespace engine {

void Routine::promise_type::unhandled_exception() {
    // Kept for the scheduler, which reports it once the resume has returned.
    if (entry) {
        // Returning normally from here takes the coroutine to its final suspend, where
        // FinalAwaiter finds this error and does not resume the parent.
        entry->error = std::current_exception();
        entry->stopped = true;
    } else {
        Log::Error("A routine that the scheduler does not run threw; it ends here.");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    // A child awaited as a temporary lives in the awaiting coroutine's frame, so destroying the
    // outer frame destroys the inner one too.
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    // A throw ends the whole routine: the routines awaiting this one never resume.
    if (p.entry && p.entry->error) return std::noop_coroutine();
    if (p.parent) {
        // Without this, the next Tick would resume the finished child instead of the parent, which
        // may set a wait of its own.
        if (p.entry) p.entry->leaf = p.parent;
        return p.parent;
    }
    if (p.entry) p.entry->done = true;
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    promise_type& child = handle_.promise();
    child.parent = parent;
    // The whole await chain shares one entry, so a wait made in the innermost routine is the one
    // the scheduler checks.
    child.entry = parent.promise().entry;
    if (child.entry) child.entry->leaf = handle_;
    return handle_;
}

void RoutineEntry::SetWait(WaitKind k, double at) {
    kind = k;
    wakeAt = at;
    // Ready compares this stamp: a wait set in frame 7 can end in frame 8 at the earliest, except
    // an EndOfFrame wait.
    frameRegistered = Time::frameCount();
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    if (h.promise().entry) h.promise().entry->SetWait(WaitKind::Frame, 0);
}
void Seconds::await_suspend(Routine::Handle h) const noexcept {
    if (h.promise().entry) h.promise().entry->SetWait(WaitKind::GameSeconds, Time::time() + seconds);
}
void RealSeconds::await_suspend(Routine::Handle h) const noexcept {
    if (h.promise().entry)
        h.promise().entry->SetWait(WaitKind::RealSeconds, Time::realtimeSinceStartup() + seconds);
}
void EndOfFrame::await_suspend(Routine::Handle h) const noexcept {
    if (h.promise().entry) h.promise().entry->SetWait(WaitKind::EndOfFrame, 0);
}
void WaitUntil::await_suspend(Routine::Handle h) noexcept {
    if (RoutineEntry* e = h.promise().entry) {
        e->SetWait(WaitKind::Until, 0);
        e->pred = std::move(pred);
    }
}

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineHandle RoutineScheduler::Start(Behaviour* owner, Routine r) {
    if (!r.valid()) return {};
    VORTELAK_ASSERT(!r.handle().promise().entry && !r.handle().done(),
                    "a routine was started that already ran (started before, or awaited by another)");
    auto entry = std::make_unique<RoutineEntry>();
    RoutineEntry* e = entry.get();
    e->id = nextId_++;
    e->owner = owner;
    e->hasOwner = owner != nullptr;
    e->root = std::move(r);
    // The entry is on the heap, so this pointer stays good when its unique_ptr moves from added_
    // to entries_.
    e->root.handle().promise().entry = e;
    e->leaf = e->root.handle();
    added_.push_back(std::move(entry));
    const RoutineHandle h{e->id};
    ++depth_;
    Resume(*e);
    --depth_;
    if (depth_ == 0 && (e->done || e->stopped)) Collect();
    return h;
}

void RoutineScheduler::Stop(RoutineHandle h) {
    if (!h) return;
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list)
            if (e->id == h.id) e->stopped = true;
}

void RoutineScheduler::StopOwner(const Behaviour* owner) {
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list)
            if (e->hasOwner && e->owner.get() == owner) e->stopped = true;
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const {
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list)
            if (e->id == h.id) return !e->done && !e->stopped;
    return false;
}

bool RoutineScheduler::Ready(RoutineEntry& e, RoutinePhase phase) {
    constexpr double kEps = 1e-6;
    // Comes before the stamp check, so that a wait set during this frame's Update pass ends in the
    // same frame.
    if (phase == RoutinePhase::EndOfFrame) return e.kind == WaitKind::EndOfFrame;
    if (e.frameRegistered >= Time::frameCount()) return false;
    switch (e.kind) {
    case WaitKind::Frame:
        return true;
    case WaitKind::GameSeconds:
        // With wakeAt 2.0, a clock at 1.9999995 counts as there; rounding in the summed frame
        // times must not cost an extra frame.
        return Time::time() + kEps >= e.wakeAt;
    case WaitKind::RealSeconds:
        return Time::realtimeSinceStartup() + kEps >= e.wakeAt;
    case WaitKind::Until:
        if (!e.pred) return true;
        try {
            return e.pred();
        } catch (...) {
            e.error = std::current_exception();
            e.stopped = true;
            ReportFailure(e);
            return false;
        }
    default:
        return false;
    }
}

void RoutineScheduler::Tick(RoutinePhase phase) {
    if (depth_ == 0) {
        // Routines started between passes join this one; their wait's frame stamp keeps a routine
        // that waits for the next frame from resuming in the frame it was started.
        for (auto& e : added_) entries_.push_back(std::move(e));
        added_.clear();
    }
    ++depth_;
    // New routines started during the pass are kept in added_ and wait for the next pass.
    for (size_t i = 0; i < entries_.size(); ++i) {
        RoutineEntry& e = *entries_[i];
        if (e.done || e.stopped) continue;
        if (e.hasOwner && !e.owner) {
            e.stopped = true;
            continue;
        }
        if (!Ready(e, phase)) continue;
        // Cleared before the resume because the routine sets its next wait while it runs; clearing
        // afterwards would erase that wait.
        e.kind = WaitKind::None;
        e.pred = nullptr;
        Resume(e);
    }
    --depth_;
    if (depth_ == 0) Collect();
}

void RoutineScheduler::Resume(RoutineEntry& e) {
    VORTELAK_ASSERT(e.leaf && !e.leaf.done(), "a routine was resumed after it had ended");
    e.leaf.resume();
    if (e.error) ReportFailure(e);
}

void RoutineScheduler::ReportFailure(RoutineEntry& e) {
    const std::exception_ptr error = std::exchange(e.error, nullptr);
    const auto rethrow = [&error] { std::rethrow_exception(error); };
    if (Behaviour* owner = e.owner.get())
        CallGuarded(*owner, "routine", rethrow);
    else
        CallGuardedUnowned(e.hasOwner ? "A routine whose behaviour is gone" : "A routine with no owner",
                           rethrow);
}

void RoutineScheduler::Collect() {
    if (depth_ != 0) return;
    auto dead = [](const std::unique_ptr<RoutineEntry>& e) { return e->done || e->stopped; };
    // Destroying a frame may run destructors that start or stop routines; move the dead out first.
    std::vector<std::unique_ptr<RoutineEntry>> graveyard;
    for (auto* list : {&entries_, &added_}) {
        // The move leaves a null pointer in the slot, which the erase below removes.
        for (auto& e : *list)
            if (dead(e)) graveyard.push_back(std::move(e));
        list->erase(std::remove(list->begin(), list->end(), nullptr), list->end());
    }
    for (auto& e : added_) entries_.push_back(std::move(e));
    added_.clear();
    // Keeps a Collect called from a destructor from starting while the graveyard is being emptied.
    ++depth_;
    graveyard.clear();
    --depth_;
}

void RoutineScheduler::Clear() {
    // When called from inside a running routine, Collect returns at once and the entries stay
    // flagged until a later Collect.
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list) e->stopped = true;
    Collect();
}

} // namespace engine

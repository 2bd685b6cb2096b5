#include "engine/core/Routine.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

void Routine::promise_type::unhandled_exception() {
    Log::Error("A routine threw an exception; it is stopped. Routines must report failures, not throw.");
    if (entry) entry->stopped = true;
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
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.parent) {
        if (p.entry) p.entry->leaf = p.parent;
        return p.parent;
    }
    if (p.entry) p.entry->done = true;
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    promise_type& child = handle_.promise();
    child.parent = parent;
    child.entry = parent.promise().entry;
    if (child.entry) child.entry->leaf = handle_;
    return handle_;
}

void RoutineEntry::SetWait(WaitKind k, double at) {
    kind = k;
    wakeAt = at;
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
    auto entry = std::make_unique<RoutineEntry>();
    RoutineEntry* e = entry.get();
    e->id = nextId_++;
    e->owner = owner;
    e->hasOwner = owner != nullptr;
    e->root = std::move(r);
    e->root.handle().promise().entry = e;
    e->leaf = e->root.handle();
    added_.push_back(std::move(entry));
    const RoutineHandle h{e->id};
    ++depth_;
    e->leaf.resume();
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
    if (phase == RoutinePhase::EndOfFrame) return e.kind == WaitKind::EndOfFrame;
    if (e.frameRegistered >= Time::frameCount()) return false;
    switch (e.kind) {
    case WaitKind::Frame:
        return true;
    case WaitKind::GameSeconds:
        return Time::time() + kEps >= e.wakeAt;
    case WaitKind::RealSeconds:
        return Time::realtimeSinceStartup() + kEps >= e.wakeAt;
    case WaitKind::Until:
        return !e.pred || e.pred();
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
        e.kind = WaitKind::None;
        e.pred = nullptr;
        e.leaf.resume();
    }
    --depth_;
    if (depth_ == 0) Collect();
}

void RoutineScheduler::Collect() {
    if (depth_ != 0) return;
    auto dead = [](const std::unique_ptr<RoutineEntry>& e) { return e->done || e->stopped; };
    // Destroying a frame may run destructors that start or stop routines; move the dead out first.
    std::vector<std::unique_ptr<RoutineEntry>> graveyard;
    for (auto* list : {&entries_, &added_}) {
        for (auto& e : *list)
            if (dead(e)) graveyard.push_back(std::move(e));
        list->erase(std::remove(list->begin(), list->end(), nullptr), list->end());
    }
    for (auto& e : added_) entries_.push_back(std::move(e));
    added_.clear();
    ++depth_;
    graveyard.clear();
    --depth_;
}

void RoutineScheduler::Clear() {
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list) e->stopped = true;
    Collect();
}

} // namespace engine

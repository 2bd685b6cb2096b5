// Agents, moved after Update. Each walks a dtPathCorridor: it is placed on the mesh (again after a
// new mesh or when a script moved it), plans to its destination when it has no path (and every
// second while the path stops short), then steers towards its next corner with acceleration,
// braking on the last leg and rounding corners by walking to them first. The corridor keeps the
// step on the mesh; the object is turned towards the motion by angularSpeed.
#include "engine/nav/NavInternal.h"
#include "engine/nav/NavMeshSystem.h"

#include "engine/core/GameObject.h"
#include "engine/nav/AgentState.h"
#include "engine/nav/NavMeshAgent.h"

#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

using namespace nav_detail;

void NavMeshSystem::AddAgent(NavMeshAgent& a) {
    if (a.system_ == this) return;
    agents_.push_back(&a);
    a.system_ = this;
}

void NavMeshSystem::RemoveAgent(NavMeshAgent& a) {
    std::erase(agents_, &a);
    a.system_ = nullptr;
}

void NavMeshSystem::AfterUpdate(float dt) {
    UpdateObstacles();
    if (!query_) return;
    std::vector<Ref<NavMeshAgent>> list(agents_.begin(), agents_.end());
    for (auto& r : list)
        if (NavMeshAgent* a = r.get())
            if (a->isActiveAndEnabled()) MoveAgent(*a, dt);
}

namespace {
bool Plan(NavMeshSystem& sys, AgentState& st) {
    st.hasPath = false;
    st.cornerCount = 0;
    st.sinceReplan = 0;
    const float d[3] = {st.destination.x, st.destination.y, st.destination.z};
    dtPolyRef endRef = 0;
    float endPos[3];
    sys.query()->findNearestPoly(d, kDestHalf, sys.filter(), &endRef, endPos);
    if (!endRef) return false;
    dtPolyRef path[AgentState::kMaxPath];
    int n = 0;
    sys.query()->findPath(st.corridor.getFirstPoly(), endRef, st.corridor.getPos(), endPos, sys.filter(),
                          path, &n, AgentState::kMaxPath);
    if (n == 0) return false;
    float target[3] = {endPos[0], endPos[1], endPos[2]};
    st.pathComplete = path[n - 1] == endRef;
    if (!st.pathComplete) sys.query()->closestPointOnPoly(path[n - 1], endPos, target, nullptr);
    st.corridor.setCorridor(target, path, n);
    st.plannedTarget = Vector3(target[0], target[1], target[2]);
    st.hasPath = true;
    return true;
}

void FindCorners(NavMeshSystem& sys, AgentState& st) {
    st.cornerCount = 0;
    if (!st.hasPath) return;
    float verts[AgentState::kMaxCorners * 3];
    unsigned char flags[AgentState::kMaxCorners];
    dtPolyRef polys[AgentState::kMaxCorners];
    st.cornerCount =
        st.corridor.findCorners(verts, flags, polys, AgentState::kMaxCorners, sys.query(), sys.filter());
    for (int i = 0; i < st.cornerCount; ++i)
        st.corners[i] = Vector3(verts[i * 3], verts[i * 3 + 1], verts[i * 3 + 2]);
    st.cornersReachEnd = st.cornerCount == 0 || (flags[st.cornerCount - 1] & DT_STRAIGHTPATH_END);
}

Vector3 Flat(const Vector3& v) { return Vector3(v.x, 0, v.z); }

/// Puts `a` on the mesh: where its object stands when it is new or a script moved it (`external`),
/// else where it stood on the old mesh. False, with the agent off the mesh, when no mesh is near.
bool Place(NavMeshSystem& sys, NavMeshAgent& a, AgentState& st, const Vector3& tp, bool external) {
    const Vector3 at = external || !st.placed ? tp - Vector3(0, a.baseOffset, 0) : a.nextPosition();
    const float p[3] = {at.x, at.y, at.z};
    dtPolyRef ref = 0;
    float nearest[3];
    sys.query()->findNearestPoly(p, kPlaceHalf, sys.filter(), &ref, nearest);
    if (!ref) {
        st.placed = false;
        st.velocity = Vector3(0);
        return false;
    }
    st.corridor.reset(ref, nearest);
    st.placed = true;
    st.meshVersion = sys.meshVersion();
    st.hasPath = false;
    if (external) st.steer = Vector3(0);
    return true;
}

/// The agent's own step this frame from `pos` (units): speeds up by acceleration towards the next
/// corner, brakes on the last leg, stops at stoppingDistance. `via` gets the corner walked to first
/// when the step rounds it.
Vector3 Steer(const NavMeshAgent& a, AgentState& st, const Vector3& pos, float dt, Vector3& via) {
    const float speed = std::max(0.0f, a.speed);
    float remaining = 0;
    Vector3 dir(0);
    if (st.hasPath) {
        Vector3 at = pos;
        for (int i = 0; i < st.cornerCount; ++i) {
            remaining += glm::length(Flat(st.corners[i] - at));
            at = st.corners[i];
        }
        if (st.cornerCount > 0) dir = SafeNormalize(Flat(st.corners[0] - pos));
    }
    const bool lastLeg = st.cornerCount <= 1;
    const bool arrived = !st.hasPath || (lastLeg && remaining <= std::max(a.stoppingDistance, 0.01f));
    float want = arrived ? 0.0f : speed;
    if (!arrived && a.autoBraking && lastLeg && a.acceleration > 0)
        want =
            std::min(want, std::sqrt(2.0f * a.acceleration * std::max(0.0f, remaining - a.stoppingDistance)));
    const Vector3 desired = dir * want;
    Vector3 dv = desired - st.steer;
    const float maxDv = a.acceleration > 0 ? a.acceleration * dt : INFINITY;
    if (glm::length(dv) > maxDv) dv *= maxDv / glm::length(dv);
    st.steer += dv;
    if (glm::length(st.steer) > speed) st.steer *= speed / std::max(glm::length(st.steer), 1e-6f);
    if (arrived && st.hasPath) st.steer = Vector3(0); // stands at the goal
    Vector3 step = st.steer * dt;
    const float len = glm::length(step);
    if (st.hasPath && st.cornerCount > 0 && len > 0) {
        const float d0 = glm::length(Flat(st.corners[0] - pos));
        if (lastLeg && len > remaining - a.stoppingDistance) {
            step = dir * std::max(0.0f, remaining - a.stoppingDistance);
        } else if (!lastLeg && len > d0) {
            // Round the corner instead of running past it into the wall. The corner is walked
            // to first: a straight cut from short of it can clip the wall's end and stick there.
            const Vector3 next = SafeNormalize(Flat(st.corners[1] - st.corners[0]));
            via = st.corners[0];
            step = Flat(st.corners[0] - pos) + next * (len - d0);
        }
    }
    return step;
}

/// Turns the object about Y towards the flat `velocity`, by at most angularSpeed degrees a second.
void TurnToMotion(Transform& t, const NavMeshAgent& a, const Vector3& velocity, float dt) {
    const Vector3 v = Flat(velocity);
    if (glm::length(v) > 0.1f) {
        const float target = std::atan2(v.x, v.z) * kRad2Deg;
        const float yaw = t.eulerAngles().y;
        const float delta = DeltaAngle(yaw, target);
        const float turn = std::max(0.0f, a.angularSpeed) * dt;
        const float next = yaw + Clamp(delta, -turn, turn);
        t.SetRotation(Euler(0, next, 0));
    }
}
} // namespace

NavMeshSystem::PlanResult NavMeshSystem::PlanNow(NavMeshAgent& a) {
    AgentState& st = *a.s_;
    if (!query_ || !st.placed || st.meshVersion != meshVersion_ || !st.hasDestination)
        return PlanResult::Deferred;
    const Vector3 tp = a.transform().position();
    if (!std::isnan(st.lastWritten.x) && Distance(tp, st.lastWritten) > 1e-3f)
        return PlanResult::Deferred; // moved by a script: placed again on its next move
    if (!Plan(*this, st)) return PlanResult::NoPath;
    FindCorners(*this, st);
    return PlanResult::Planned;
}

float NavMeshSystem::PathLength(const NavMeshAgent& a) const {
    const AgentState& st = *a.s_;
    const float* pos = st.corridor.getPos();
    Vector3 at(pos[0], pos[1], pos[2]);
    float d = 0;
    if (st.cornersReachEnd || !query_) {
        for (int i = 0; i < st.cornerCount; ++i) {
            d += Distance(at, st.corners[i]);
            at = st.corners[i];
        }
        return st.cornerCount == 0 ? Distance(at, st.plannedTarget) : d;
    }
    // More corners than an agent looks ahead: walk the whole corridor.
    float straight[AgentState::kMaxPath * 3];
    int n = 0;
    query_->findStraightPath(pos, st.corridor.getTarget(), st.corridor.getPath(), st.corridor.getPathCount(),
                             straight, nullptr, nullptr, &n, AgentState::kMaxPath);
    for (int i = 0; i < n; ++i) {
        const Vector3 c(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
        d += Distance(at, c);
        at = c;
    }
    return d;
}

void NavMeshSystem::MoveAgent(NavMeshAgent& a, float dt) {
    AgentState& st = *a.s_;
    Transform& t = a.transform();
    const Vector3 tp = t.position();
    const bool external = st.placed && !std::isnan(st.lastWritten.x) && Distance(tp, st.lastWritten) > 1e-3f;
    if ((!st.placed || st.meshVersion != meshVersion_ || external) && !Place(*this, a, st, tp, external))
        return;
    if (dt <= 0) return;
    st.sinceReplan += dt;
    if (st.hasDestination && (!st.hasPath || (!st.pathComplete && st.sinceReplan > 1.0f))) Plan(*this, st);

    const Vector3 pos = a.nextPosition();
    Vector3 step(0);
    Vector3 via(NAN); // a corner walked to first, when the step rounds it
    FindCorners(*this, st);
    if (st.overrideVelocity) {
        step = st.forcedVelocity * dt;
        st.steer = st.forcedVelocity;
        st.overrideVelocity = false;
    } else if (a.isStopped_) {
        st.steer = Vector3(0);
    } else {
        step = Steer(a, st, pos, dt, via);
    }
    Vector3 now = pos;
    if (glm::dot(step, step) > 0) {
        auto walkTo = [&](const Vector3& target) {
            const float p[3] = {target.x, target.y, target.z};
            st.corridor.movePosition(p, query_, filter_.get());
        };
        if (!std::isnan(via.x)) walkTo(via);
        walkTo(pos + step);
        now = a.nextPosition();
    }
    st.velocity = (now - pos) / dt;
    const Vector3 world = now + Vector3(0, a.baseOffset, 0);
    if (!(world == tp)) t.SetPosition(world);
    st.lastWritten = world;

    if (a.updateRotation) TurnToMotion(t, a, st.velocity, dt);
}

} // namespace engine

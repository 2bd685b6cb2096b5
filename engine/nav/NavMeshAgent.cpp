/*
 * The script-facing side of an agent: its methods mostly edit the AgentState that NavMeshSystem
 * reads and advances when it moves agents each frame. Enabling registers the agent, which sets
 * system_, and disabling clears it again. SetDestination plans at once through the system where it
 * can; otherwise the cleared path makes the next move plan. Warp rewrites the corridor and the
 * object's position together, so that both agree.
 */
#include "engine/nav/NavMeshAgent.h"

#include "engine/core/GameObject.h"
#include "engine/nav/AgentState.h"
#include "engine/nav/NavMeshSystem.h"

#include <DetourNavMeshQuery.h>

namespace engine {

VORTELAK_COMPONENT(NavMeshAgent);

NavMeshAgent::NavMeshAgent() : s_(std::make_unique<AgentState>()) {}

NavMeshAgent::~NavMeshAgent() {
    // The system lists agents by raw pointer, so one still registered must leave before its memory
    // goes.
    if (system_) system_->RemoveAgent(*this);
}

void NavMeshAgent::Reflect(TypeBuilder<NavMeshAgent>& t) {
    t.field("speed", &NavMeshAgent::speed)
        .field("acceleration", &NavMeshAgent::acceleration)
        .field("angularSpeed", &NavMeshAgent::angularSpeed)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .field("autoBraking", &NavMeshAgent::autoBraking)
        .field("updateRotation", &NavMeshAgent::updateRotation)
        .field("baseOffset", &NavMeshAgent::baseOffset)
        .field("radius", &NavMeshAgent::radius)
        .field("height", &NavMeshAgent::height)
        .field("isStopped", &NavMeshAgent::isStopped_);
}

void NavMeshAgent::OnEnable() {
    if (NavMeshSystem* s = NavMeshSystem::Current()) s->AddAgent(*this);
    MovingBody::Announce(gameObject());
}

void NavMeshAgent::OnDisable() {
    if (system_) system_->RemoveAgent(*this);
    // Only motion is cleared; the destination, path and corridor stay for when the agent is
    // enabled again.
    s_->velocity = Vector3(0);
    s_->steer = Vector3(0);
    MovingBody::Announce(gameObject());
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    s_->destination = target;
    s_->hasDestination = true;
    NavMeshSystem* sys = system_ ? system_ : NavMeshSystem::Current();
    if (!sys || !sys->query()) return false;
    AgentState& st = *s_;
    // A target that slid a little along the mesh keeps the corridor; anything else plans anew.
    if (st.placed && st.hasPath && st.meshVersion == sys->meshVersion() && st.pathComplete &&
        st.sinceReplan < 0.5f && Distance(target, st.plannedTarget) < 2.0f) {
        const float p[3] = {target.x, target.y, target.z};
        // The corridor may halt the target at a mesh edge, so the shortcut counts only if it ends
        // within 0.05 units of the request, height ignored. Corners are found afresh on the next
        // move.
        if (st.corridor.moveTargetPosition(p, sys->query(), sys->filter())) {
            const float* t = st.corridor.getTarget();
            const Vector3 moved(t[0], t[1], t[2]);
            if (Distance(Vector3(moved.x, 0, moved.z), Vector3(target.x, 0, target.z)) < 0.05f) {
                st.plannedTarget = moved;
                return true;
            }
        }
    }
    // Dropped before planning: if PlanNow defers, the missing path is what makes MoveAgent plan
    // later. Deferred also counts as success here.
    st.hasPath = false;
    st.cornerCount = 0;
    // Planned now, so that the path, its corners and remainingDistance can be read at once.
    return sys->PlanNow(*this) != NavMeshSystem::PlanResult::NoPath;
}

Vector3 NavMeshAgent::destination() const { return s_->destination; }

void NavMeshAgent::SetIsStopped(bool stopped) {
    isStopped_ = stopped;
    if (stopped) {
        s_->steer = Vector3(0);
        s_->velocity = Vector3(0);
    }
}

void NavMeshAgent::ResetPath() {
    // The steering velocity is kept, so the agent slows by its acceleration: from 3.5 units/s at 8
    // units/s² it takes about 0.44 s.
    s_->hasDestination = false;
    s_->hasPath = false;
    s_->cornerCount = 0;
}

bool NavMeshAgent::Warp(const Vector3& p) {
    NavMeshSystem* sys = system_ ? system_ : NavMeshSystem::Current();
    Vector3 on;
    if (!sys || !sys->SamplePosition(p, 4.0f, on)) return false;
    const float half[3] = {1, 2, 1};
    const float pos[3] = {on.x, on.y, on.z};
    dtPolyRef ref = 0;
    float nearest[3];
    // Looks up the polygon under the sampled point, which the corridor needs as its start.
    sys->query()->findNearestPoly(pos, half, sys->filter(), &ref, nearest);
    if (!ref) return false;
    AgentState& st = *s_;
    st.corridor.reset(ref, nearest);
    st.placed = true;
    st.meshVersion = sys->meshVersion();
    // hasDestination is untouched, so the next move plans from the new place.
    st.hasPath = false;
    st.steer = Vector3(0);
    st.velocity = Vector3(0);
    const Vector3 world(nearest[0], nearest[1] + baseOffset, nearest[2]);
    transform().SetPosition(world);
    // Must match the position just set, or MoveAgent would take the warp for a script's move and
    // place the agent again.
    st.lastWritten = world;
    return true;
}

Vector3 NavMeshAgent::velocity() const { return s_->velocity; }

void NavMeshAgent::SetVelocity(const Vector3& v) {
    // MoveAgent uses this once and clears it, even while stopped. It also copies the velocity into
    // the steering, so normal movement carries on from that speed.
    s_->overrideVelocity = true;
    s_->forcedVelocity = v;
    s_->velocity = v;
}

Vector3 NavMeshAgent::steeringTarget() const {
    if (s_->hasPath && s_->cornerCount > 0) return s_->corners[0];
    return nextPosition();
}

float NavMeshAgent::remainingDistance() const {
    const AgentState& st = *s_;
    if (st.hasPath && st.placed && system_) return system_->PathLength(*this);
    return st.hasDestination ? INFINITY : 0.0f;
}

bool NavMeshAgent::hasPath() const { return s_->hasPath; }
bool NavMeshAgent::isOnNavMesh() const { return s_->placed; }

Vector3 NavMeshAgent::nextPosition() const {
    if (s_->placed) {
        const float* p = s_->corridor.getPos();
        return Vector3(p[0], p[1], p[2]);
    }
    // Off the mesh there is no corridor position to trust, so it is derived from the object by
    // undoing the offset.
    return transform().position() - Vector3(0, baseOffset, 0);
}

} // namespace engine

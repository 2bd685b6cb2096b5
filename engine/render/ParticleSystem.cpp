/*
 * Simulates a cloud of particles on the CPU and keeps a box around their centres for culling.
 * Update passes the frame's game time to Simulate, which ages, moves and drops the living
 * particles first and emits new ones after, so a newborn first moves in the next step. Play
 * restarts the cycle and may emit a burst at once, while Stop only ends emission. Positions are in
 * world space, so moving the object shifts only where later particles start.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Registry.h"

#include <cmath>

namespace engine {

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
    t.field("duration", &ParticleSystem::duration)
        .field("loop", &ParticleSystem::loop)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("startLifetime", &ParticleSystem::startLifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("startSize", &ParticleSystem::startSize)
        .field("startColor", &ParticleSystem::startColor)
        .field("endSizeFactor", &ParticleSystem::endSizeFactor)
        .field("emissionRate", &ParticleSystem::emissionRate)
        .field("burst", &ParticleSystem::burst)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("gravity", &ParticleSystem::gravity)
        .field("radius", &ParticleSystem::radius)
        .field("texture", &ParticleSystem::texture)
        .method("Play", &ParticleSystem::Play)
        .method("Stop", &ParticleSystem::Stop);
}

// The registry holds raw pointers, so the entry must go before the object does. Removing one that
// is already gone does nothing.
ParticleSystem::~ParticleSystem() { Registry<ParticleSystem>::Remove(this); }

void ParticleSystem::EngineEnable() {
    Registry<ParticleSystem>::Add(this);
    Behaviour::EngineEnable();
}

void ParticleSystem::EngineDisable(bool objectDeactivated) {
    Registry<ParticleSystem>::Remove(this);
    Behaviour::EngineDisable(objectDeactivated);
}

const std::vector<ParticleSystem*>& ParticleSystem::allSystems() { return Registry<ParticleSystem>::items(); }

void ParticleSystem::Awake() {
    // Own stream so that puffs never move the game's seeded random numbers.
    rng_ = static_cast<uint32_t>(instanceId() * 2654435761u) | 1u;
    // Comes after the seeding, because a burst draws random numbers at once.
    if (playOnAwake) Play();
}

// One xorshift step. A state of 0 would stay 0 for good, which is why Awake sets the lowest bit.
// The upper 24 bits fit a float exactly, so the result lies in [0, 1) and never rounds up to 1.
float ParticleSystem::Random01() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Play() {
    emitting_ = true;
    time_ = 0;
    emitCarry_ = 0;
    if (burst > 0) Emit(burst);
}

void ParticleSystem::Stop() { emitting_ = false; }

void ParticleSystem::Emit(int n) {
    const Vector3 origin = transform().position();
    // Particles beyond maxParticles are dropped, not kept for a later step.
    for (int i = 0; i < n && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        // A uniform direction on the sphere.
        const float z = Random01() * 2 - 1, a = Random01() * 6.2831853f;
        // Radius of the sphere's circle at height z. Even steps in z cover equal areas of a
        // sphere, so directions do not crowd at the poles.
        const float r = std::sqrt(std::max(0.0f, 1 - z * z));
        const Vector3 dir(r * std::cos(a), z, r * std::sin(a));
        Particle p;
        // Volume grows with the cube of the radius, so the cube root fills the sphere evenly: a
        // draw of 0.125 lands at half the radius.
        p.position = origin + dir * radius * std::cbrt(Random01());
        p.velocity = dir * startSpeed;
        // Varies the life by 0.8 to 1.2 times, so 1.5 s becomes 1.2 to 1.8 s. The floor keeps
        // ColorOf and SizeOf from dividing by zero.
        p.lifetime = std::max(0.01f, startLifetime * (0.8f + 0.4f * Random01()));
        p.size = startSize;
        particles_.push_back(p);
        // Grown here as well, so that a burst from Play is inside WorldBounds before the next
        // Simulate.
        boxMin_ = glm::min(boxMin_, p.position);
        boxMax_ = glm::max(boxMax_, p.position);
        largest_ = std::max(largest_, p.size);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    // Done before emitting, so the expired make room under maxParticles.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    // Measured afresh, since the box may shrink. It starts inside out so that the first particle
    // sets both corners.
    boxMin_ = Vector3(1e30f);
    boxMax_ = Vector3(-1e30f);
    largest_ = 0;
    for (const auto& p : particles_) {
        boxMin_ = glm::min(boxMin_, p.position);
        boxMax_ = glm::max(boxMax_, p.position);
        largest_ = std::max(largest_, p.size);
    }
    if (!emitting_) return;
    const float before = time_;
    time_ += dt;
    // Counts only the part of the step within duration: from 4.75 s with dt 0.5 and duration 5 it
    // is 0.25 s, or 5 particles at 20 per second.
    const float active = std::min(time_, duration) - std::min(before, duration);
    emitCarry_ += std::max(0.0f, active) * emissionRate;
    // The fraction is carried over, or short steps would never emit: 1/64 s at 20 per second adds
    // 0.3125, so the fourth step emits one and keeps 0.25.
    const int n = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(n);
    Emit(n);
    if (time_ >= duration) {
        if (loop) {
            // Keeps the overshoot, so the cycle length does not drift with the frame rate.
            time_ -= duration;
        } else {
            emitting_ = false;
        }
    }
}

void ParticleSystem::Update() { Simulate(Time::delta()); }

Color ParticleSystem::ColorOf(const Particle& p) const {
    const float t = Clamp01(p.age / p.lifetime);
    Color c = startColor;
    c.a *= 1 - t * t; // holds its body, then fades
    return c;
}

float ParticleSystem::SizeOf(const Particle& p) const {
    const float t = Clamp01(p.age / p.lifetime);
    return p.size * (1 + (endSizeFactor - 1) * t);
}

bool ParticleSystem::WorldBounds(Vector3& mn, Vector3& mx) const {
    if (particles_.empty()) return false;
    // A puff grows or shrinks from its start size towards endSizeFactor times it; its corners lie
    // within half its size along two axes at right angles, less than 0.71 of it along any world axis.
    const float reach = std::abs(largest_) * std::max(1.0f, std::abs(endSizeFactor)) * 0.71f;
    mn = boxMin_ - Vector3(reach);
    mx = boxMax_ + Vector3(reach);
    return true;
}

std::shared_ptr<Texture> ParticleSystem::DefaultPuff() {
    // Built on the first call and shared by all later ones.
    static std::shared_ptr<Texture> tex = [] {
        const int n = 32;
        std::vector<uint8_t> px(n * n * 4);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Pixel centres mapped to -1..1: column 0 gives -0.96875 and column 31 gives
                // 0.96875.
                const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
                const float d = std::sqrt(dx * dx + dy * dy);
                const float a = Clamp01(1 - d);
                uint8_t* p = &px[(y * n + x) * 4];
                p[0] = p[1] = p[2] = 255;
                // A smoothstep flattens the falloff at the centre and the rim; a = 0.5 gives 127.
                p[3] = static_cast<uint8_t>(a * a * (3 - 2 * a) * 255);
            }
        auto t = Texture::FromPixels(n, n, std::move(px));
        t->repeat = false;
        return t;
    }();
    return tex;
}

VORTELAK_COMPONENT(ParticleSystem);

} // namespace engine

#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

/// Billboard puffs (a chalk cloud): emitted for `duration` game seconds from a sphere around the
/// object, drifting outwards, growing and fading over their life. Simulated on game time.
class ParticleSystem : public Behaviour {
public:
    struct Particle {
        Vector3 position{0};
        Vector3 velocity{0};
        float age = 0;
        float lifetime = 1;
        float size = 1;
    };

    /// Seconds of emission per cycle.
    float duration = 5;
    bool loop = false;
    bool playOnAwake = true;
    float startLifetime = 1.5f;
    float startSpeed = 1;
    float startSize = 1;
    Color startColor{1, 1, 1, 1};
    /// Size at the end of a particle's life, as a multiple of its start size.
    float endSizeFactor = 1.5f;
    /// Particles per second while emitting.
    float emissionRate = 20;
    /// Particles emitted at once when playing starts.
    int burst = 0;
    int maxParticles = 200;
    /// Units per second squared, downwards.
    float gravity = 0;
    /// Radius of the emitting sphere in units.
    float radius = 0.5f;
    /// Null: a soft round puff.
    std::shared_ptr<Texture> texture;

    static void Reflect(TypeBuilder<ParticleSystem>& t);

    /// Starts a new cycle (keeps living particles).
    void Play();
    /// Stops emitting; living particles fade out.
    void Stop();
    /// Removes every particle.
    void Clear() {
        particles_.clear();
        boxMin_ = Vector3(1e30f);
        boxMax_ = Vector3(-1e30f);
    }
    /// True while emitting or while particles are alive.
    bool isPlaying() const { return emitting_ || !particles_.empty(); }
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    /// Colour of a particle (alpha fades out over its life).
    Color ColorOf(const Particle& p) const;
    /// Size of a particle in units at its age.
    float SizeOf(const Particle& p) const;
    /// World box around every drawn puff (kept up by the simulation); false when there are none.
    bool WorldBounds(Vector3& mn, Vector3& mx) const;
    /// Advances the simulation by `dt` game seconds (Update calls it).
    void Simulate(float dt);

    /// The shared soft round puff texture.
    static std::shared_ptr<Texture> DefaultPuff();
    /// Every enabled system on an active object.
    static const std::vector<ParticleSystem*>& allSystems();

    void Awake() override;
    void Update() override;
    ~ParticleSystem() override;

protected:
    void EngineEnable() override;
    void EngineDisable(bool objectDeactivated) override;

private:
    void Emit(int n);
    float Random01();

    std::vector<Particle> particles_;
    Vector3 boxMin_{1e30f}, boxMax_{-1e30f}; // particle centres
    float largest_ = 0;                      // largest start size of a living particle
    bool emitting_ = false;
    float time_ = 0;
    float emitCarry_ = 0;
    uint32_t rng_ = 0;
};

} // namespace engine

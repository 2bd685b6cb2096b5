#pragma once
// A set-down alarm clock: it counts 30 s of game time, rings once (a noise the teacher follows
// at priority 8) and is removed 5 s later, cutting off a longer ring.
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"
#include "src/game/AlarmClockLink.h"

#include <memory>

namespace engine {
class AudioClip;
class AudioSource;
} // namespace engine

class AlarmClockScript : public AlarmClockLink {
public:
    /// Seconds of game time before the ring.
    static constexpr float kRingAfter = 30.0f;
    /// Seconds of game time before the clock is removed.
    static constexpr float kLifeSpan = 35.0f;
    /// Hearing priority of the ring.
    static constexpr float kHearingPriority = 8.0f;

    /// Seconds until the ring; set to 30 before the first frame.
    float timeLeft = kRingAfter;
    /// The teacher; the inventory fills it in right after the copy is made.
    engine::Ref<TeacherLink> morvo;
    std::shared_ptr<engine::AudioClip> ring;
    engine::Ref<engine::AudioSource> audioDevice;

    static void Reflect(engine::TypeBuilder<AlarmClockScript>& t);

    void Start() override;
    /// Counts down, rings once, then counts the clock's life down and removes it.
    void Update() override;

    void SetTeacher(TeacherLink* teacher) override { morvo = teacher; }

    bool Rang() const { return rang; }
    /// Seconds until the clock is removed.
    float LifeSpan() const { return lifeSpan; }

private:
    void Ring();

    float lifeSpan = kLifeSpan;
    bool rang = false;
};

#pragma once
// Doors for the bot's school tests, which roam the whole school from the start: a classroom door
// that counts its openings (it opens for a few seconds when clicked within reach while aimed at,
// through the screen centre, as the hand aims), and swinging doors held open although no notebook
// has been taken yet.
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

#include <string>

class StandInClassDoor : public engine::Behaviour {
public:
    static constexpr float kReach = 15;
    static constexpr float kOpenSeconds = 4;
    int timesOpened = 0;

    void Update() override {
        using namespace engine;
        if (openFor_ > 0) {
            openFor_ -= Time::delta();
            if (openFor_ <= 0) SetShut(true);
        }
        if (!Input::GetMouseButtonDown(0)) return;
        Camera* cam = Camera::main();
        GameObject* player = GameObject::FindWithTag("Player");
        if (!cam || !player) return;
        const Vector2 centre(Screen::width() / 2.0f, Screen::height() / 2.0f);
        RaycastHit hit;
        if (!Physics::Raycast(cam->ScreenPointToRay(centre), hit, kReach)) return;
        if (!hit.transform() || !hit.transform()->IsChildOf(transform())) return;
        if (Distance(player->transform().position(), transform().position()) >= kReach) return;
        if (openFor_ <= 0) ++timesOpened;
        openFor_ = kOpenSeconds;
        SetShut(false);
    }

private:
    void SetShut(bool shut) {
        for (engine::Transform* c : transform().children()) {
            const std::string& n = c->gameObject().name;
            if (n == "Barrier" || n == "Invisible Barrier") c->gameObject().SetActive(shut);
        }
    }
    float openFor_ = 0;
};

/// Gives every classroom door a test door; returns how many it found.
inline int FitClassDoors() {
    int n = 0;
    for (engine::GameObject* d : engine::GameObject::FindGameObjectsWithTag("Door")) {
        d->AddComponent<StandInClassDoor>();
        ++n;
    }
    return n;
}

/// Opens every swinging door for good (barrier and navigation obstacle off); returns how many.
inline int OpenSwingingDoors() {
    int n = 0;
    for (engine::GameObject* d : engine::GameObject::FindGameObjectsWithTag("SwingingDoor")) {
        for (engine::Transform* c : d->transform().children()) {
            const std::string& name = c->gameObject().name;
            if (name == "Barrier" || name == "Obstacle") c->gameObject().SetActive(false);
        }
        ++n;
    }
    return n;
}

/*
 * Picks a sprite each frame from where the camera stands around the body. Update adds the camera's
 * bearing to the body's yaw, ViewFor rounds the sum to an index, and the renderer, taken from the
 * own object in Start when the scene names none, gets that picture. Angle and index are stored
 * even without a renderer.
 */
#include "src/characters/FirstPrizeSpriteScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

#include <cmath>

using namespace engine;

void FirstPrizeSpriteScript::Reflect(TypeBuilder<FirstPrizeSpriteScript>& t) {
    VORTELAK_REQUIRED_FIELDS(t, cam, body);
    VORTELAK_FIELDS(t, sprites, sprite, angleF, angle, debug);
}

void FirstPrizeSpriteScript::Start() {
    if (!sprite) sprite = GetComponent<SpriteRenderer>();
}

int FirstPrizeSpriteScript::ViewFor(float angleDegrees) {
    // The two angles it is made of keep it in 0..720; anything else (NaN from a broken transform)
    // shows the first view.
    if (!(angleDegrees >= 0 && angleDegrees <= 720.0f)) return 0;
    // A sum of 700 is 31.1 steps, so 31, and becomes view 15; 720 gives 32 and needs two
    // subtractions to reach 0.
    int view = static_cast<int>(RoundHalfEven(angleDegrees / kViewStep));
    while (view > kViews - 1) view -= kViews;
    return view;
}

void FirstPrizeSpriteScript::Update() {
    if (!cam || !body) return;
    const Vector3 c = cam->position(), b = body->position();
    float a = std::atan2(c.z - b.z, c.x - b.x) * kRad2Deg;
    // atan2 also returns negative angles, and ViewFor would show view 0 for a negative sum.
    if (a < 0) a += 360.0f;
    debug = body->eulerAngles().y;
    angleF = a + debug;
    angle = ViewFor(angleF);
    if (!sprite) return;
    if (angle < static_cast<int>(sprites.size()) && sprites[angle]) {
        sprite->sprite = sprites[angle];
    } else if (!warned_) {
        warned_ = true;
        Log::Warning("FirstPrizeSpriteScript on \"" + gameObject().name + "\": no sprite for view " +
                     std::to_string(angle) + "; fill all 16 views in the scene");
    }
}

VORTELAK_COMPONENT(FirstPrizeSpriteScript);

/*
 * Collects the window's renderers and colliders, and on a break swaps the looks and switches the
 * colliders off. BreakWindow only sets the flag for navigation; the next Update sees it and
 * disables the obstacle. TakeParts may run repeatedly because it fills only references that are
 * still empty, so ones set by the scene are kept.
 */
#include "src/world/WindowScript.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshRenderer.h"
#include "src/common/Modes.h"
#include "src/game/GameControllerScript.h"

using namespace engine;

void WindowScript::Reflect(TypeBuilder<WindowScript>& t) {
    VORTELAK_REQUIRED_FIELDS(t, window_In, window_Broken, In_windowbroken);
    VORTELAK_FIELDS(t, broken, gc, window_Out, meshCollider_In, meshCollider_Out);
    VORTELAK_METHODS(t, BreakWindow);
}

void WindowScript::Awake() {
    // Overriding replaces the base version, so without this call the window would not join the
    // window list.
    WindowLink::Awake();
    TakeParts();
}

void WindowScript::Start() { TakeParts(); }

void WindowScript::TakeParts() {
    if (!window_Out) window_Out = GetComponent<MeshRenderer>();
    if (!meshCollider_Out) meshCollider_Out = GetComponent<MeshCollider>();
    if (!meshCollider_In && window_In) meshCollider_In = window_In->GetComponent<MeshCollider>();
}

void WindowScript::Update() {
    // Tested every frame rather than at the break, so a window whose reflected `broken` is already
    // true in scene data opens its path too.
    if (!broken && !(gc && gc->style == Styles::Glitch)) return;
    if (auto* obstacle = GetComponent<NavMeshObstacle>(); obstacle && obstacle->enabled())
        obstacle->SetEnabled(false);
}

void WindowScript::BreakWindow() {
    // Without this a second call would play the sound again.
    if (broken) return;
    if (auto* audio = GetComponent<AudioSource>()) audio->Play();
    // A missing broken look leaves the pane as it was rather than blank.
    if (window_In && In_windowbroken) window_In->SetSharedMaterial(In_windowbroken);
    if (window_Out && window_Broken) window_Out->SetSharedMaterial(window_Broken);
    if (meshCollider_In) meshCollider_In->SetEnabled(false);
    if (meshCollider_Out) meshCollider_Out->SetEnabled(false);
    broken = true;
}

VORTELAK_COMPONENT(WindowScript);

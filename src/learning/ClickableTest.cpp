/*
 * On the frame the left mouse button goes down, casts a ray from the main camera through the
 * pointer; if the object hit has the target name, this script's own object is switched off.
 */
#include "src/learning/ClickableTest.h"

#include "engine/core/Input.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

using namespace engine;

void ClickableTest::Reflect(TypeBuilder<ClickableTest>&) {}

void ClickableTest::Update() {
    if (!Input::GetMouseButtonDown(0)) return;
    Camera* cam = Camera::main();
    if (!cam) return;
    RaycastHit hit;
    if (!Physics::Raycast(cam->ScreenPointToRay(Input::mousePosition()), hit)) return;
    if (GameObject* go = hit.gameObject(); go && go->name == kTarget) gameObject().SetActive(false);
}

VORTELAK_COMPONENT(ClickableTest);

// 3D pointer moments: a ray from the main camera through the pointer into the physics world.
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Moves a scripted pointer over a box in front of the main camera and counts the mouse callbacks
// that reach it. The test writes position and button into Pointer, Step() polls them through
// Input, and Counter on the box tallies what arrives. Pointer changes take effect at the next
// Step(), so each expectation follows one.
struct Counter : Behaviour {
    int enter = 0, over = 0, exit = 0, down = 0;
    void OnMouseEnter() override { ++enter; }
    void OnMouseOver() override { ++over; }
    void OnMouseExit() override { ++exit; }
    void OnMouseDown() override { ++down; }
};

// Poll() reports the current state of the button, not the moment it was pressed. A button left
// true over two steps therefore stands for one press that is held.
struct Pointer : InputSource {
    Vector2 position{0, 0};
    bool button = false;
    void Poll(InputFrame& f) override {
        f.mousePosition = position;
        f.mouse[0] = button;
    }
};

TEST(WorldPointer, MouseMomentsOnColliders) {
    Log::SetEcho(false);
    Screen::SetSize(800, 600);
    Engine e;
    Pointer p;
    Input::SetSource(&p);
    GameObject* cam = e.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    GameObject* box = e.CreateObject("Box");
    // The camera keeps its default place and direction, and the box sits 5 units along z, where
    // the ray through the window's centre meets it.
    box->transform().SetPosition({0, 0, 5});
    box->AddComponent<BoxCollider>();
    auto* c = box->AddComponent<Counter>();

    p.position = {10, 10}; // off the box
    e.Step(1.0 / 60);
    e.Step(1.0 / 60);
    EXPECT_EQ(c->enter, 0);
    // The centre of the 800 by 600 screen. Enter and over both arrive in this same step.
    p.position = {400, 300};
    e.Step(1.0 / 60);
    EXPECT_EQ(c->enter, 1);
    EXPECT_EQ(c->over, 1);
    p.button = true;
    e.Step(1.0 / 60);
    EXPECT_EQ(c->down, 1);
    e.Step(1.0 / 60); // held, not pressed again
    EXPECT_EQ(c->down, 1);
    // One for the step that entered, one for the press and one for the hold.
    EXPECT_EQ(c->over, 3);
    EXPECT_EQ(UiSystem::Get()->hoveredWorldObject(), box);
    p.position = {10, 10};
    p.button = false;
    e.Step(1.0 / 60);
    EXPECT_EQ(c->exit, 1);
    EXPECT_EQ(UiSystem::Get()->hoveredWorldObject(), nullptr);
    // Input still holds the address of p, a local that is destroyed before the engine, so it has
    // to be detached here.
    Input::SetSource(nullptr);
}

} // namespace

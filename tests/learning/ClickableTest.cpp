/*
 * Puts a box five units in front of a main camera, presses or doesn't press the button with the
 * pointer at a given place, and checks whether the object carrying the script went off. It takes a
 * click, a hit and the right object name together.
 */
#include "src/learning/ClickableTest.h"

#include "Fixture.h"

#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(ClickableTest, AClickOnMathNotebookSwitchesItsObjectOff) {
    struct Case {
        const char* target;
        Vector2 pointer;
        bool click;
        bool off;
    };
    const Case cases[] = {
        {"MathNotebook", {640, 360}, true, true},
        {"MathNotebook", {640, 360}, false, false}, // no click
        {"MathNotebook", {40, 40}, true, false},    // the pointer is beside it
        {"Notebook", {640, 360}, true, false},      // another name
    };
    for (const Case& c : cases) {
        // A fresh world per case, since a hit leaves the owner switched off.
        vtest::Fixture f;
        GameObject* cam = f.Create("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<Camera>();
        GameObject* box = f.Create(c.target);
        box->transform().SetPosition({0, 0, 5});
        box->AddComponent<BoxCollider>();
        GameObject* owner = f.Create("Owner");
        owner->AddComponent<ClickableTest>();
        f.Step();
        f.input().SetMousePosition(c.pointer);
        f.input().SetMouseButton(0, c.click);
        f.Step();
        // Looks at the script's owner, not at the box that was clicked.
        EXPECT_EQ(owner->activeSelf(), !c.off) << c.target << " at " << c.pointer.x << "," << c.pointer.y;
    }
}

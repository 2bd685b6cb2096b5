// Windows: breaking once (look, colliders, sound), navigation opening through a broken window or
// in the glitch style from the first frame, and the glitch-style teacher breaking the windows it
// comes within 5 units of.
#include "WindowRig.h"

#include "engine/core/Engine.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSystem.h"
#include "src/game/WindowLink.h"

#include <gtest/gtest.h>

using namespace engine;
using worldtest::WindowParts;
using worldtest::WindowRig;

TEST(Window, TakesItsPartsOnCreation) {
    WindowRig r;
    WindowParts w = r.Window({0, 0, 0});
    // The rig never assigns window_Out or either collider, and no frame has run, so the window
    // must have found them itself while being woken.
    EXPECT_EQ(w.window->window_Out.get(), w.out);
    EXPECT_EQ(w.window->meshCollider_Out.get(), w.colliderOut);
    EXPECT_EQ(w.window->meshCollider_In.get(), w.colliderIn);
    EXPECT_FALSE(w.window->broken);
}

TEST(Window, BreaksOnceWithOneSound) {
    WindowRig r;
    WindowParts w = r.Window({0, 0, 0});
    r.f.Step();
    // Looked up by the base type, the way code that knows only WindowLink would reach a window.
    WindowLink* link = w.root->GetComponent<WindowLink>();
    ASSERT_EQ(link, w.window);
    EXPECT_FALSE(link->Broken());

    link->BreakWindow();
    EXPECT_TRUE(link->Broken());
    EXPECT_TRUE(w.audio->isPlaying());
    EXPECT_EQ(w.out->sharedMaterial(), r.brokenOut);
    EXPECT_EQ(w.in->sharedMaterial(), r.brokenIn);
    EXPECT_FALSE(w.colliderOut->enabled());
    EXPECT_FALSE(w.colliderIn->enabled());

    r.f.Step(6); // the sound ends
    ASSERT_FALSE(w.audio->isPlaying());
    // Undoes two effects of the break by hand. If the second call did its work again, the collider
    // would go off and the look would change back to broken.
    w.colliderOut->SetEnabled(true);
    w.out->SetSharedMaterial(r.whole);
    link->BreakWindow();
    EXPECT_FALSE(w.audio->isPlaying()) << "a broken window stays silent";
    EXPECT_TRUE(w.colliderOut->enabled()) << "and does nothing else";
    EXPECT_EQ(w.out->sharedMaterial(), r.whole);
}

TEST(Window, BreaksWithoutItsLooksOrSound) {
    WindowRig r;
    WindowParts w = r.Window({0, 0, 0});
    w.window->window_Broken = nullptr;
    w.window->In_windowbroken = nullptr;
    // Everything optional is taken away at once: both broken looks, the sound and the inner pane.
    // The flag and the outer collider must still change.
    w.audio->SetEnabled(false);
    w.window->window_In = nullptr;
    w.window->BreakWindow();
    EXPECT_TRUE(w.window->broken);
    EXPECT_EQ(w.out->sharedMaterial(), r.whole) << "a missing look keeps the whole one";
    EXPECT_FALSE(w.colliderOut->enabled());
}

TEST(Window, ObstacleGoesWhenBrokenOrInTheGlitchStyle) {
    const struct {
        const char* style;
        bool controller;
        bool open;
    } cases[] = {
        {"normal", true, false}, {"glitch", true, true}, {"classic", true, false}, {"", false, false}};
    for (const auto& c : cases) {
        WindowRig r(c.style);
        WindowParts w = r.Window({0, 0, 0});
        // The window was woken with a controller and loses it before its first frame, so the
        // obstacle must cope with a null `gc` when stepping and stay on.
        if (!c.controller) w.window->gc = nullptr;
        r.f.Step();
        EXPECT_EQ(!w.obstacle->enabled(), c.open) << c.style << " after the first frame";
        r.f.Step(10);
        EXPECT_EQ(!w.obstacle->enabled(), c.open) << c.style;
        EXPECT_FALSE(w.window->broken) << c.style;
        // For the glitch row the obstacle is already off here; breaking must not bring it back.
        w.window->BreakWindow();
        r.f.Step();
        EXPECT_FALSE(w.obstacle->enabled()) << c.style << " once broken";
    }
}

namespace {

// Two floors joined by one 10-unit-wide passage along x (x = 10 to 20), a window across it.
struct Passage : WindowRig {
    WindowParts w;
    // The navigation mesh is built before the window exists, so only the window's obstacle can
    // close the passage. Turned 90 degrees, the 12-wide pane runs along z from -6 to 6 and
    // overlaps the passage, which spans -5 to 5.
    explicit Passage(const std::string& style = "normal") : WindowRig(style) {
        Floor("West", {0, -0.5f, 0}, {20, 1, 30});
        Floor("Passage", {15, -0.5f, 0}, {10, 1, 10});
        Floor("East", {30, -0.5f, 0}, {20, 1, 30});
        EXPECT_TRUE(f.engine().GetSystem<NavMeshSystem>()->Build(f.engine().activeScene()));
        w = Window({15, 0, 0}, 90, 12);
    }
    // A box of height 1 centred at y = -0.5 has its top at y = 0, the height at which the path
    // ends and the window are placed.
    void Floor(const std::string& name, Vector3 at, Vector3 size) {
        GameObject* go = f.Create(name);
        go->isStatic = true;
        go->transform().SetPosition(at);
        go->AddComponent<BoxCollider>()->size = size;
    }
    // The ends lie on either side of the window at x = 15. The two outer floors meet only through
    // the passage, so finding a path means going through the window.
    bool Through() {
        std::vector<Vector3> corners;
        return NavMesh::CalculatePath({2, 0, 0}, {28, 0, 0}, corners);
    }
};

} // namespace

TEST(Window, ABrokenWindowLetsANavigationPathThrough) {
    Passage p;
    p.f.Step(3);
    EXPECT_FALSE(p.Through()) << "a whole window closes the only way";
    p.w.window->BreakWindow();
    p.f.Step();
    EXPECT_TRUE(p.Through());
}

TEST(Window, InTheGlitchStyleThePathGoesThroughFromTheFirstFrame) {
    Passage p("glitch");
    // A single frame is all the style gets to open the obstacle and have the mesh follow.
    p.f.Step();
    EXPECT_TRUE(p.Through());
    EXPECT_FALSE(p.w.window->broken);
}

namespace {

/// The glitch-style teacher with windows around it at the given distances.
struct TeacherAtWindows : WindowRig {
    MorvoScript* morvo = nullptr;
    std::vector<WindowParts> windows;
    // Puts window k at angle 0.7 * k radians around the teacher at the origin, each at its own
    // distance. Five windows reach 2.8 radians, less than a full turn, so no two share a
    // direction.
    TeacherAtWindows(const std::string& style, std::initializer_list<float> distances) : WindowRig(style) {
        GameObject* t = f.Create("Morvo");
        t->transform().SetPosition({0, 0, 0});
        morvo = t->AddComponent<MorvoScript>();
        morvo->gc = gc;
        int k = 0;
        for (float d : distances) {
            const float a = 0.7f * static_cast<float>(k++);
            windows.push_back(Window({d * std::sin(a), 0, d * std::cos(a)}, 0, 2));
        }
    }
};

} // namespace

TEST(TeacherAndWindows, GlitchStyleBreaksEveryWholeWindowNearerThanFive) {
    TeacherAtWindows t("glitch", {0.5f, 4.9f, 5.0f, 5.1f, 20});
    t.f.Step();
    // The limit is strict: 4.9 breaks, exactly 5.0 does not.
    const bool expected[] = {true, true, false, false, false};
    for (size_t i = 0; i < t.windows.size(); ++i) EXPECT_EQ(t.windows[i].window->broken, expected[i]) << i;
    EXPECT_TRUE(t.windows[1].audio->isPlaying());

    // Walking up to a window breaks it when it comes nearer than 5.
    t.morvo->transform().SetPosition(t.windows[4].root->transform().position() + Vector3(4.5f, 0, 0));
    // The teacher is now 4.5 units from window 4 and more than 17 from window 3, so only the
    // former may break.
    t.f.Step();
    EXPECT_TRUE(t.windows[4].window->broken);
    EXPECT_FALSE(t.windows[3].window->broken);
}

TEST(TeacherAndWindows, OtherStylesBreakNone) {
    for (const char* style : {"normal", "classic", ""}) {
        // Both windows are well inside five units, so distance cannot be what spares them. The
        // empty style also drops the controller.
        TeacherAtWindows t(style, {0.5f, 3});
        if (std::string(style).empty()) t.morvo->gc = nullptr;
        t.f.Step(5);
        for (const WindowParts& w : t.windows) EXPECT_FALSE(w.window->broken) << '"' << style << '"';
    }
}

TEST(TeacherAndWindows, MeetsWindowsMadeShownOrRemovedLater) {
    TeacherAtWindows t("glitch", {});
    // The teacher runs a frame with no windows at all, so a list gathered once at its start would
    // miss the ones made below.
    t.f.Step();
    WindowParts hidden = t.Window({2, 0, 0}, 0, 2);
    hidden.root->SetActive(false);
    WindowParts gone = t.Window({0, 0, 2}, 0, 2);
    Destroy(gone.root);
    t.f.Step(2);
    EXPECT_FALSE(hidden.window->broken) << "a hidden window is left alone";
    // Neither the hidden nor the destroyed window may stay listed; a stale entry would have the
    // teacher reach for a removed object.
    EXPECT_EQ(WindowLink::Active().size(), 0u);

    WindowParts late = t.Window({-2, 0, 0}, 0, 2);
    t.f.Step();
    EXPECT_TRUE(late.window->broken);
    hidden.root->SetActive(true);
    t.f.Step();
    EXPECT_TRUE(hidden.window->broken);
    // Both are broken by now and still listed: being active decides membership, not being whole.
    EXPECT_EQ(WindowLink::Active().size(), 2u);
}

/*
 * Drives notebook pickups with simulated clicks and checks what each one changes. A click collects
 * when the aim meets a box tagged as a notebook and the notebook's own player transform is within
 * its reach. The pickup hides the notebook at y -20, starts a 120 s countdown, raises the
 * controller's count, looks for the plain pop-up and opens a learning game; with noMath set it
 * steps the teacher's anger itself. A learning game made in the click's frame acts in the next
 * one, so tests step once more before they check its effect.
 */
#include "LearningScene.h"

#include "engine/app/Prefs.h"

#include <gtest/gtest.h>

using namespace engine;
using learntest::LearningScene;
using learntest::TeacherCall;

namespace {

// Both texts must match what the pickup logs, letter for letter; kFound is compared as a whole
// line, so a changed wording would bring its count to 0.
constexpr const char* kFound = "Kral! Popup bulundu ve tetikleniyor!";
constexpr const char* kNotFound = "Hata! Sahnede NotebookPopupAnim bileşeni olan hiçbir obje bulunamadı!";

// Counts lines equal to the whole text and counts repeats separately, which is how a test tells
// one pickup from two in the same frame.
int CountLines(const vtest::Fixture& f, const std::string& text) {
    int n = 0;
    for (const LogLine& l : f.log())
        if (l.text == text) ++n;
    return n;
}

/// A scene whose aim meets a tagged box with no notebook behaviour, and whose notebooks measure
/// their distance to a marker the test moves about.
struct MarkerScene : LearningScene {
    // Stands in for the player in the distance check only; the aim still comes from the camera.
    GameObject* marker = nullptr;
    MarkerScene() {
        GameObject* target = f.Create("AimTarget");
        target->tag = Tags::Notebook;
        // Five ahead of the camera, so the aim half of the check is met and only the marker's
        // distance decides what is collected.
        target->transform().SetPosition(camera->transform().position() + Vector3(0, 0, 5));
        target->AddComponent<BoxCollider>();
        marker = f.Create("PlayerMarker");
    }
    // Makes a notebook with a reach of 10 that measures to the marker, so it can stand far from
    // the camera and still be collected.
    NotebookScript* Far(const Vector3& at, bool noMath) {
        NotebookScript* n = Notebook(at, 10, noMath);
        n->player = &marker->transform();
        return n;
    }
    /// Puts the marker beside `n` and clicks.
    void CollectNear(NotebookScript* n) {
        // One unit away is well within the reach of 10, and the notebooks of these tests stand too
        // far apart for a second one to be caught by the same click.
        marker->transform().SetPosition(n->transform().position() + Vector3(1, 0, 0));
        f.Step(); // the button is seen up before it goes down again
        ClickFrame();
    }
};

} // namespace

// Follows one pickup over two frames: the click's frame hides, counts, shows the pop-up and makes
// the game, and the next frame runs the game and removes it.
TEST(Notebook, PickupHidesCountsShowsThePopupAndOpensTheLearningGame) {
    LearningScene s;
    auto* popup = s.Popup<NotebookPopupAnim>();
    NotebookScript* n = s.NotebookAhead(5);
    s.f.Step();
    EXPECT_TRUE(n->up);
    EXPECT_FLOAT_EQ(n->respawnTime, 0);
    // Kept to show that hiding changes the height alone; x and z stay as they were.
    const Vector3 before = n->transform().position();

    s.ClickFrame();
    EXPECT_FALSE(n->up);
    EXPECT_FLOAT_EQ(n->respawnTime, 120);
    EXPECT_EQ(n->transform().position(), Vector3(before.x, -20, before.z));
    EXPECT_EQ(s.gc->notebooks(), 1);
    EXPECT_EQ(CountLines(s.f, kFound), 1);
    EXPECT_EQ(popup->popupText->text, "VORTELAK!");
    EXPECT_EQ(s.CountLearningGames(), 1) << "made this frame, started in the next";

    s.f.Step();
    EXPECT_EQ(s.CountLearningGames(), 0);
    EXPECT_TRUE(s.teacher->calls.empty()) << "the first notebook leaves the teacher alone";
}

// Places one notebook under the aim, one 3 to the side and one 30 away. The aim is needed once for
// the click, while reach is judged by each notebook for itself, so the first two are collected and
// both count.
TEST(Notebook, OneClickCollectsEveryNotebookInReach) {
    LearningScene s;
    s.Popup<NotebookPopupAnim>();
    NotebookScript* aimed = s.NotebookAhead(5);
    NotebookScript* beside = s.Notebook(s.player->transform().position() + Vector3(3, 0, 0));
    NotebookScript* far = s.Notebook(s.player->transform().position() + Vector3(30, 0, 0));
    s.f.Step();

    s.ClickFrame();
    EXPECT_FALSE(aimed->up);
    EXPECT_FALSE(beside->up) << "the aim only has to meet some notebook";
    EXPECT_TRUE(far->up);
    EXPECT_FLOAT_EQ(beside->respawnTime, 120);
    EXPECT_FLOAT_EQ(beside->transform().position().y, -20);
    EXPECT_EQ(s.gc->notebooks(), 2);
    EXPECT_EQ(CountLines(s.f, kFound), 2) << "each runs the whole pickup";
    EXPECT_EQ(s.CountLearningGames(), 2);
    s.f.Step();
    EXPECT_EQ(s.CountLearningGames(), 0);
}

// Breaks one condition of a pickup in each row and expects no effect at all. In the strict-bound
// row the distance is exactly 5 and so is the reach, and 5 < 5 fails.
TEST(Notebook, ClicksThatCollectNothing) {
    struct Case {
        const char* what;
        const char* tag; // of the box under the aim
        float reach;     // the notebook stands 5 from the eye, beside the aim
        bool paused;
    };
    const Case cases[] = {
        {"paused", "Notebook", 10, true},
        {"out of reach", "Notebook", 4, false},
        {"reach is a strict bound", "Notebook", 5, false},
        {"aim on an untagged box", "Untagged", 10, false},
    };
    for (const Case& c : cases) {
        LearningScene s;
        // The box under the aim is apart from the notebook, so a row can change the aim's tag and
        // the reach independently.
        GameObject* box = s.f.Create("Box");
        box->tag = c.tag;
        box->transform().SetPosition(s.camera->transform().position() + Vector3(0, 0, 5));
        box->AddComponent<BoxCollider>();
        NotebookScript* n = s.Notebook(s.camera->transform().position() + Vector3(5, 0, 0), c.reach);
        n->player = &s.camera->transform(); // the eye stands still; the player's body may settle
        s.f.Step();
        if (c.paused) s.gc->PauseGame();
        s.Click();
        EXPECT_TRUE(n->up) << c.what;
        EXPECT_EQ(s.gc->notebooks(), 0) << c.what;
        EXPECT_EQ(s.CountLearningGames(), 0) << c.what;
        // Clicking again after the pause, with nothing else altered, shows that the pause alone
        // held the pickup back.
        if (c.paused) {
            s.gc->UnpauseGame();
            s.Click();
            EXPECT_FALSE(n->up) << "the same click collects once the game runs";
        }
    }
}

// The notebook stands at (0, 4, 5) and hides at (0, -20, 5). The two marker places are chosen so
// that measuring from the wrong one gives the opposite result: the bound lies between 57.9 and
// 61.8 from the hidden place, and the marker that is farther from the standing place must not
// count.
TEST(Notebook, EndlessReturnCountsOnlyFarFromTheHiddenPlace) {
    MarkerScene s;
    NotebookScript* n = s.Far(Vector3(0, 4, 5), false);
    auto* device = n->gameObject().AddComponent<AudioSource>();
    device->playOnAwake = false;
    device->clip = gametest::Clip("back");
    n->audioDevice = device;
    s.f.Step();
    // Set after the first frame, since the controller takes its mode from the saved preference by
    // then.
    s.gc->mode = "endless";
    s.CollectNear(n);
    ASSERT_FALSE(n->up);

    // 66 from where it stood, 58 from where it hides: the countdown holds.
    s.marker->transform().SetPosition(Vector3(0, -30, 62));
    // Longer than the whole 120 s countdown, so a notebook that wrongly counted would already be
    // back.
    s.f.StepSeconds(130);
    EXPECT_FLOAT_EQ(n->respawnTime, 120);
    EXPECT_FALSE(n->up);

    // 57 from where it stood, 62 from where it hides: it counts.
    s.marker->transform().SetPosition(Vector3(0, 4, 62));
    // 120 - 119.5 leaves 0.5 s; the tolerance of 0.05 allows for a few frames of rounding. The
    // sound must not play before the return.
    s.f.StepSeconds(119.5);
    EXPECT_FALSE(n->up);
    EXPECT_NEAR(n->respawnTime, 0.5f, 0.05f);
    EXPECT_FALSE(device->isPlaying());
    s.f.StepSeconds(1);
    EXPECT_TRUE(n->up);
    EXPECT_EQ(n->transform().position(), Vector3(0, 4, 5));
    EXPECT_TRUE(device->isPlaying());
}

// The marker is 500 away and 125 s pass, so distance and time would both allow a return; only the
// mode keeps the notebook hidden.
TEST(Notebook, OutsideEndlessACollectedNotebookStaysHidden) {
    MarkerScene s;
    NotebookScript* n = s.Far(Vector3(0, 4, 5), false);
    s.f.Step();
    s.gc->mode = "sakin";
    s.CollectNear(n);
    s.marker->transform().SetPosition(Vector3(500, 4, 0));
    s.f.StepSeconds(125);
    EXPECT_FALSE(n->up);
    EXPECT_FLOAT_EQ(n->respawnTime, 120);
    EXPECT_FLOAT_EQ(n->transform().position().y, -20);
}

// Collects four noMath notebooks in a row and compares the teacher's full list of calls after
// each, so a wrong order or an extra call fails too. The first adds no anger and the other three
// add 0.5 each, 1.5 in all. Only an active teacher in the "glitch" style hears pickups, but an
// inactive one still gets angry.
TEST(Notebook, ADirectPathPickupStepsTheTeachersAnger) {
    struct Case {
        const char* style;
        bool teacherActive;
        bool hears;
    };
    const Case cases[] = {{"normal", true, false}, {"glitch", true, true}, {"glitch", false, false}};
    for (const Case& c : cases) {
        MarkerScene s;
        s.gc->style = c.style;
        s.teacher->gameObject().SetActive(c.teacherActive);
        std::vector<NotebookScript*> books;
        // The notebooks stand 100 apart, at x 100 to 400, so a click beside one collects that one
        // only.
        for (int i = 0; i < 4; ++i) books.push_back(s.Far(Vector3(100.0f * (i + 1), 4, 100), true));
        s.f.Step();
        // The last member is the hunt switch at the time of the call. At the second pickup the
        // teacher hears before the hunt is on and is angered after, so the flag reads false and
        // then true; from the third on, both read true.
        const TeacherCall hear{"hear", 7, false};
        const TeacherCall hearHunting{"hear", 7, true};

        s.CollectNear(books[0]);
        std::vector<TeacherCall> expected;
        if (c.hears) expected.push_back(hear);
        EXPECT_EQ(s.teacher->calls, expected) << c.style << ": the first changes nothing";
        EXPECT_FALSE(s.gc->spoopMode);
        if (c.hears) {
            EXPECT_EQ(s.teacher->calls[0].where, s.marker->transform().position());
        }

        s.CollectNear(books[1]);
        if (c.hears) expected.push_back(hear);
        expected.push_back({"angry", 0.5f, true}); // the hunt is asked for first
        EXPECT_EQ(s.teacher->calls, expected) << c.style;
        EXPECT_FLOAT_EQ(s.teacher->anger, 0.5f);

        for (int i = 2; i < 4; ++i) {
            s.CollectNear(books[static_cast<size_t>(i)]);
            if (c.hears) expected.push_back(hearHunting);
            expected.push_back({"angry", 0.5f, true});
        }
        // One more frame gives a leftover learning game the chance to act, so its absence shows in
        // the unchanged list.
        s.f.Step();
        EXPECT_EQ(s.teacher->calls, expected) << c.style << ": no learning game adds its own step";
        EXPECT_FLOAT_EQ(s.teacher->anger, 1.5f);
        EXPECT_EQ(s.CountLearningGames(), 0) << "the direct path closes its object at once";
    }
}

// The count after the pickup decides: 10 + 1 = 11 is too few and 11 + 1 = 12 is enough, with or
// without a learning game. The last two rows pass the same number in other modes and expect no
// request.
TEST(Notebook, StoryAsksForTheHuntAgainFromTheTwelfthNotebook) {
    struct Case {
        const char* mode;
        int countBefore;
        bool noMath;
        bool askedAgain;
    };
    const Case cases[] = {
        {"story", 10, false, false}, {"story", 11, false, true},    {"story", 14, false, true},
        {"story", 11, true, true},   {"endless", 11, false, false}, {"sakin", 13, true, false},
    };
    for (const Case& c : cases) {
        MarkerScene s;
        // The count update switches the hunt on by itself; a probe on the first character it wakes
        // turns the switch back off, so that only a later request in the same pickup shows.
        GameObject* principal = s.Hidden("Principal");
        principal->AddComponent<gametest::EnableProbe>()->onEnable = [&s] { s.gc->spoopMode = false; };
        s.gc->principal = principal;
        NotebookScript* n = s.Far(Vector3(100, 4, 100), c.noMath);
        s.f.Step();
        s.gc->mode = c.mode;
        s.gc->SetNotebooks(c.countBefore);
        s.CollectNear(n); // the learning game, if any, has not started yet
        EXPECT_EQ(s.gc->notebooks(), c.countBefore + 1);
        EXPECT_EQ(s.gc->spoopMode, c.askedAgain)
            << c.mode << " " << c.countBefore + 1 << (c.noMath ? " direct" : "");
    }
}

// Both other kinds are in the scene, yet the pickup must report an error and leave their labels
// empty. The notebook is still hidden and counted, and the learning game still opens.
TEST(Notebook, WithoutAPopupItSaysSoAndGoesOn) {
    LearningScene s;
    auto* zepo = s.Popup<NotebookPopupAnimZepo>("Zepo");
    auto* ulpemo = s.Popup<NotebookPopupAnimUlpemo>("Ulpemo");
    NotebookScript* n = s.NotebookAhead(5);
    s.f.Step();
    s.ClickFrame();
    EXPECT_TRUE(s.f.LogContains(kNotFound, LogLevel::Error)) << "the other kinds are no NotebookPopupAnim";
    EXPECT_EQ(CountLines(s.f, kFound), 0);
    EXPECT_EQ(zepo->popupText->text, "");
    EXPECT_EQ(ulpemo->popupText->text, "");
    EXPECT_FALSE(n->up);
    EXPECT_EQ(s.gc->notebooks(), 1);
    EXPECT_EQ(s.CountLearningGames(), 1) << "the pickup goes on";
}

// The Zepo pop-up is created first, so a search by the shared base would pick it. The plain one is
// found and logged although inactive, but its routine can't start, which leaves a warning.
TEST(Notebook, ThePickupStartsThePlainPopupOnlyEvenWhenAnotherKindComesFirst) {
    LearningScene s;
    auto* zepo = s.Popup<NotebookPopupAnimZepo>("Zepo");
    auto* plain = s.Popup<NotebookPopupAnim>("Vortelak");
    plain->gameObject().SetActive(false); // found among inactive objects too
    s.NotebookAhead(5);
    s.f.Step();
    s.ClickFrame();
    EXPECT_EQ(CountLines(s.f, kFound), 1);
    EXPECT_EQ(zepo->popupText->text, "");
    EXPECT_FLOAT_EQ(zepo->canvasGroup->alpha, 0);
    EXPECT_TRUE(s.f.LogContains("inactive", LogLevel::Warning)) << "an inactive pop-up cannot run";
}

// With no template to copy, the pickup logs an error and builds a game of its own. Two notebooks
// are counted beforehand, so this is the third and the built game must reach the teacher exactly
// once, then close.
TEST(Notebook, AMissingTemplateIsReportedAndTheGameStillRuns) {
    LearningScene s;
    NotebookScript* n = s.NotebookAhead(5);
    n->learningGame = nullptr;
    s.gc->SetNotebooks(2);
    s.f.Step();
    s.ClickFrame();
    EXPECT_TRUE(s.f.LogContains("no learningGame template", LogLevel::Error));
    s.f.Step();
    EXPECT_EQ(s.teacher->calls.size(), 1u) << "the stand-in game applies the third notebook's step";
    EXPECT_EQ(s.CountLearningGames(), 0);
}

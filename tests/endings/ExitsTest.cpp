// The exits of a won run on the headless fixture: the entrances following the school's phases, the
// near-exit triggers counting in every style but glitch and in glitch, the teacher at an exit, the
// free run, the exit trigger's win and the need-more line.
#include "ExitRig.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "src/common/PrefKeys.h"
#include "src/endings/ExitDoor.h"
#include "src/endings/NeedMoreScript.h"
#include "src/endings/ResultsScreenScript.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;
using exittest::ExitRig;

namespace {

// The two heights an entrance can stand at here. kDown is derived from EntranceScript::kDrop, so
// the height checks follow a change to the drop, while kStart must match the height MakeExit gives
// each entrance.
constexpr float kUp = ExitRig::kStart;
constexpr float kDown = ExitRig::kStart - EntranceScript::kDrop;

// One rig goes through hunt, finale and a counted visit in that order, since each step's
// expectation rests on the state the previous one left. Material pointers are compared, not
// colours, so a repaint shows even if two materials look alike.
TEST(Entrance, DropsAtTheHuntRisesAtTheFinaleAndIsRepaintedOnlyWhenCountedInTheFinale) {
    ExitRig r(2);
    const Vector3 start = r.exits[0].entranceGo->transform().position();
    EXPECT_FLOAT_EQ(r.exits[0].Height(), kUp) << "before the hunt the entrance stands where the scene put it";
    r.Hunt();
    for (auto& x : r.exits) {
        EXPECT_FLOAT_EQ(x.Height(), kDown) << "the hunt shuts every doorway";
        EXPECT_EQ(x.wall->sharedMaterial(), r.plain) << "no repaint outside the finale";
    }
    const Vector3 lowered = r.exits[0].entranceGo->transform().position();
    EXPECT_FLOAT_EQ(lowered.x, start.x);
    EXPECT_FLOAT_EQ(lowered.z, start.z);
    // Hunt() has already run, so the finale is started directly; r.Finale() would do the same
    // here, as it hunts only while spoopMode is off.
    r.gc->ActivateFinaleMode();
    for (auto& x : r.exits) {
        EXPECT_FLOAT_EQ(x.Height(), kUp) << "the finale opens them again, at the scene's height";
        EXPECT_EQ(x.wall->sharedMaterial(), r.plain) << "raising never repaints";
    }
    r.VisitNear(r.body, 0);
    EXPECT_FLOAT_EQ(r.exits[0].Height(), kDown) << "a counted exit shuts";
    EXPECT_EQ(r.exits[0].wall->sharedMaterial(), r.map);
    EXPECT_FLOAT_EQ(r.exits[1].Height(), kUp);

    // Without a map the wall keeps its look rather than go blank.
    r.exits[1].entrance->map = nullptr;
    // Lower() is called by hand so that the finale's repaint path meets a null map without a
    // trigger visit. Exit 1 was never counted, so its wall still has the plain material to compare
    // with.
    r.exits[1].entrance->Lower();
    EXPECT_EQ(r.exits[1].wall->sharedMaterial(), r.plain);
}

TEST(NearExit, ReachedBeforeTheFinaleDoesNothingAndStaysArmed) {
    ExitRig r(4);
    // The rig is built outside the loop on purpose: the second pass adds the hunt to the same
    // school, and the finale below then uses the very trigger that ignored both earlier visits. A
    // fresh rig per pass would not show that it stayed armed.
    for (bool hunting : {false, true}) {
        if (hunting) r.Hunt();
        r.VisitNear(r.body, 0);
        EXPECT_EQ(r.gc->exitsReached, 0) << "hunting " << hunting;
        EXPECT_TRUE(r.exits[0].nearBox->enabled()) << "still armed";
        EXPECT_TRUE(r.teacher->heard.empty());
    }
    r.gc->ActivateFinaleMode();
    r.VisitNear(r.body, 0);
    EXPECT_EQ(r.gc->exitsReached, 1) << "the same trigger counts in the finale";
    // MakeExit numbers entrances 10 + i, so exit 0 reports 10. The offset keeps an ID from being
    // confused with an index or a count.
    EXPECT_EQ(r.gc->lastestExit, 10);
    EXPECT_FALSE(r.exits[0].nearBox->enabled());
    ASSERT_EQ(r.teacher->heard.size(), 1u);
    EXPECT_FLOAT_EQ(r.teacher->heard[0].priority, 8.0f);
    const Vector3 at = r.exits[0].nearGo->transform().position();
    EXPECT_LT(Distance(r.teacher->heard[0].where, at), 1e-4f) << "told where the trigger is";
}

TEST(NearExit, FourExitsInTheNormalStyleCountThreeAndTheLastStaysOpen) {
    ExitRig r(4, Styles::Normal);
    r.Finale();
    for (int i = 0; i < 4; ++i) {
        r.VisitNear(r.body, i);
        // The expected counts run 1, 2, 3, 3: the fourth visit is capped by std::min because in
        // this style it must not add to the count.
        EXPECT_EQ(r.gc->exitsReached, std::min(i + 1, 3)) << "exit " << i;
    }
    // The third exit is index 2, hence 10 + 2 = 12. A fourth count would have left 13 here.
    EXPECT_EQ(r.gc->lastestExit, 12) << "the third exit was the last counted";
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(r.exits[static_cast<size_t>(i)].Height(), kDown) << i;
    EXPECT_FLOAT_EQ(r.exits[3].Height(), kUp) << "the fourth doorway stays open to the exit trigger";
    EXPECT_TRUE(r.exits[3].nearBox->enabled()) << "the fourth trigger counts nothing but stays on";
    EXPECT_EQ(r.teacher->heard.size(), 3u);
    // Visiting everything again changes nothing; the count never reaches 4 through the triggers.
    for (int i = 0; i < 4; ++i) r.VisitNear(r.body, i);
    EXPECT_EQ(r.gc->exitsReached, 3);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::GameBeaten), 0);
    // Two more frames give a late barrier or growth the chance to appear before the loop checks
    // that neither came.
    r.f.Step(2);
    for (auto& x : r.exits) {
        EXPECT_FALSE(x.barrier->enabled()) << "barriers are the glitch style's";
        EXPECT_EQ(x.nearGo->transform().localScale(), Vector3(10, 10, 5)) << "growth is the glitch style's";
    }
}

TEST(NearExit, FourExitsInTheGlitchStyleCountAllAndTheFourthEntranceStaysUp) {
    ExitRig r(4, Styles::Glitch);
    r.Finale();
    // Stops at two on purpose: barriers and growth belong to the third count, so this pins the
    // state just below that threshold.
    for (int i = 0; i < 2; ++i) r.VisitNear(r.body, i);
    for (auto& x : r.exits) {
        EXPECT_FALSE(x.barrier->enabled()) << "two of four counted: no barrier yet";
        EXPECT_EQ(x.nearGo->transform().localScale(), Vector3(10, 10, 5));
    }
    r.VisitNear(r.body, 2);
    EXPECT_EQ(r.gc->exitsReached, 3);
    r.f.Step();
    for (auto& x : r.exits) {
        EXPECT_TRUE(x.barrier->enabled()) << "three of four counted: every barrier shuts";
        EXPECT_EQ(x.nearGo->transform().localScale(), Vector3(80, 5, 80));
    }
    // The grown fourth trigger reaches a player 30 units beside it, well outside its old volume.
    const Vector3 near3 = r.exits[3].nearGo->transform().position();
    // The trigger's box is 1x1x1, so its scale is its size. Exit 3 stands at x = 300: at width 80
    // the trigger spans 260 to 340 and holds a visitor at 330, while at its old width of 10 it
    // ended at 305.
    r.Visit(r.body, near3 + Vector3(30, 0, 0));
    EXPECT_EQ(r.gc->exitsReached, 4);
    // Index 3 gives 10 + 3 = 13, so it was the grown fourth trigger that counted and not a
    // neighbour's that the visitor might have touched.
    EXPECT_EQ(r.gc->lastestExit, 13);
    EXPECT_FLOAT_EQ(r.exits[3].Height(), kUp) << "the exit that completes the count is not lowered";
    EXPECT_EQ(r.exits[3].wall->sharedMaterial(), r.plain);
    EXPECT_EQ(r.teacher->heard.size(), 4u) << "the fourth is heard too";
    EXPECT_EQ(Prefs::GetInt(PrefKeys::GameBeaten), 1) << "the controller records the win at the fourth";
    // Nothing disables a barrier again.
    r.f.Step(5);
    for (auto& x : r.exits) EXPECT_TRUE(x.barrier->enabled());
}

TEST(NearExit, TheTeacherAtAnUncountedExitEndsTheRunInEveryStyleButGlitch) {
    struct Case {
        const char* style;
        bool debugMode;
        bool finale;
        bool ends;
    };
    // The second row is the base to read the others against: the first drops the finale, the third
    // changes the style to Classic, and the last two each change one thing, debug mode or the
    // glitch style, that spares the player.
    for (const Case c : {Case{Styles::Normal, false, false, true}, Case{Styles::Normal, false, true, true},
                         Case{Styles::Classic, false, true, true}, Case{Styles::Normal, true, true, false},
                         Case{Styles::Glitch, false, true, false}}) {
        // A fresh rig for each row, because gameOver and the finale state of one row would
        // otherwise carry into the next.
        ExitRig r(4, c.style);
        r.gc->debugMode = c.debugMode;
        if (c.finale) r.Finale();
        r.VisitNear(r.morvo, 1);
        EXPECT_EQ(r.player->gameOver, c.ends)
            << c.style << " debug " << c.debugMode << " finale " << c.finale;
        EXPECT_EQ(r.gc->exitsReached, 0) << "the teacher counts nothing";
        EXPECT_TRUE(r.teacher->heard.empty());
        r.VisitNear(r.someone, 2);
        EXPECT_EQ(r.gc->exitsReached, 0) << "nor does anyone but the player";
    }
}

TEST(NearExit, ACountedTriggerSeesNobodyAndAMissingPlayerIsSkipped) {
    ExitRig r(4);
    r.Finale();
    r.VisitNear(r.body, 0);
    r.VisitNear(r.morvo, 0);
    EXPECT_FALSE(r.player->gameOver) << "a counted trigger has no collider";
    // Exit 1 has not been counted, so its trigger is still on and the teacher's entry does reach
    // the code that would end the run, now with no player to end it for.
    r.gc->player = nullptr;
    r.VisitNear(r.morvo, 1);
    // The 1 is the player's visit to exit 0 at the start; the teacher's two visits added nothing.
    EXPECT_EQ(r.gc->exitsReached, 1);
}

TEST(NearExit, TheTeacherIsOnlyToldWhenActiveAndEnabled) {
    // Way 0 is the control with a listening teacher, way 1 disables only the component and way 2
    // deactivates its whole object. The exit must count in all three, so being heard is no
    // condition for counting.
    for (int way = 0; way < 3; ++way) {
        ExitRig r(4);
        if (way == 1) r.teacher->SetEnabled(false);
        if (way == 2) r.teacher->gameObject().SetActive(false);
        r.Finale();
        r.VisitNear(r.body, 0);
        EXPECT_EQ(r.gc->exitsReached, 1);
        EXPECT_EQ(r.teacher->heard.size(), way == 0 ? 1u : 0u) << "way " << way;
    }
}

TEST(FreeRun, NoExitTriggerReactsToAnythingNotEvenTheTeacher) {
    for (const char* style : {Styles::Normal, Styles::Glitch}) {
        ExitRig r(4, style);
        Prefs::SetInt(PrefKeys::FreeRun, 1);
        r.Finale();
        // Sixteen notebooks are more than the exit trigger asks for, so staying in "Play" below
        // can only be put down to the free run and not to a short count.
        r.gc->SetNotebooks(16);
        for (int i = 0; i < 4; ++i) {
            r.VisitNear(r.body, i);
            r.VisitNear(r.morvo, i);
        }
        EXPECT_EQ(r.gc->exitsReached, 0) << style;
        EXPECT_FALSE(r.player->gameOver) << style;
        EXPECT_TRUE(r.teacher->heard.empty());
        for (auto& x : r.exits) EXPECT_TRUE(x.nearBox->enabled());
        r.VisitExitTrigger(r.body);
        r.f.Step(2);
        EXPECT_EQ(ActiveSceneName(), "Play") << style;
        EXPECT_EQ(Prefs::GetInt(PrefKeys::ClassicWon), 0);
        // Switched off by hand so the flag is not left on for whatever runs next. The loop body
        // uses only EXPECT checks, which do not return early, so this line is reached even after a
        // failed one.
        Prefs::SetInt(PrefKeys::FreeRun, 0);
    }
}

TEST(NearExit, WithoutItsControllerOrEntranceItIgnoresEntries) {
    // Takes away one reference at a time, so each is shown to be enough by itself to make the
    // trigger ignore both the player and the teacher.
    for (int missing = 0; missing < 2; ++missing) {
        ExitRig r(2);
        r.Finale();
        if (missing == 0) r.exits[0].near->gc = nullptr;
        if (missing == 1) r.exits[0].near->es = nullptr;
        r.VisitNear(r.body, 0);
        r.VisitNear(r.morvo, 0);
        EXPECT_EQ(r.gc->exitsReached, 0);
        EXPECT_FALSE(r.player->gameOver);
        EXPECT_FLOAT_EQ(r.exits[0].Height(), kUp);
    }
}

TEST(ExitTrigger, SevenNotebooksWinAndTheFailedCountChoosesTheScene) {
    struct Case {
        int notebooks;
        int failed;
        bool player;
        const char* scene;
    };
    // The rows sit on both sides of each limit: 6 and 7 notebooks for winning at all, 6 and 7
    // failed for "Results" or "Secret". The fourth row has plenty of notebooks but the wrong
    // visitor.
    for (const Case c : {Case{6, 0, true, "Play"}, Case{7, 0, true, "Results"}, Case{16, 0, true, "Results"},
                         Case{16, 0, false, "Play"}, Case{7, 6, true, "Results"}, Case{7, 7, true, "Secret"},
                         Case{16, 9, true, "Secret"}}) {
        ExitRig r(4);
        // Cleared for each row so that a losing row cannot read the 1 stored by a winning row
        // before it.
        Prefs::SetInt(PrefKeys::ClassicWon, 0);
        r.gc->SetNotebooks(c.notebooks);
        r.gc->failedNotebooks = c.failed;
        r.VisitExitTrigger(c.player ? r.body : r.someone);
        r.f.Step(2);
        // A win leaves "Play", so from here the checks use the active scene's name and the stored
        // prefs, not the rig's raw pointers into the old scene.
        const bool won = std::string(c.scene) != "Play";
        EXPECT_EQ(ActiveSceneName(), c.scene) << c.notebooks << " notebooks, " << c.failed << " failed";
        EXPECT_EQ(Prefs::GetInt(PrefKeys::ClassicWon), won ? 1 : 0) << c.notebooks << " notebooks";
    }
}

TEST(ExitTrigger, AMissingSecretSceneIsLoggedAndThePlayGoesOn) {
    ExitRig r(4);
    // Has to follow the rig's constructor, which adds "Secret". With 7 failed notebooks that scene
    // is the one chosen, so the load has nothing to find.
    r.f.HideScene("Secret");
    r.gc->SetNotebooks(16);
    r.gc->failedNotebooks = 7;
    r.VisitExitTrigger(r.body);
    r.f.Step(2);
    EXPECT_EQ(ActiveSceneName(), "Play");
    EXPECT_TRUE(r.f.LogContains("Secret", LogLevel::Error));
    EXPECT_EQ(Prefs::GetInt(PrefKeys::ClassicWon), 1) << "the win is kept all the same";
}

// A mono clip whose samples all hold 0.05, so its loudness is the same wherever it is sampled. The
// length sets the sample count: half a second is 22050 samples.
std::shared_ptr<AudioClip> Tone(const std::string& name, float seconds) {
    return AudioClip::Create(name, std::vector<float>(static_cast<size_t>(44100 * seconds), 0.05f), 1, 44100);
}

// Adds the need-more trigger to a school with one exit. It stands at z = -40 and reaches 5 units
// each way, clear of the near-exit trigger around z = -2, so a visitor to one does not touch the
// other.
struct NeedMoreRig : ExitRig {
    GameObject* go = nullptr;
    NeedMoreScript* needMore = nullptr;
    AudioSource* device = nullptr;
    NeedMoreRig() : ExitRig(1) {
        go = f.Create("Need More");
        go->transform().SetPosition({0, 0, -40});
        Box(go, {10, 10, 10}, {0, 5, 0}, true);
        device = go->AddComponent<AudioSource>();
        needMore = go->AddComponent<NeedMoreScript>();
        needMore->gc = gc;
        needMore->audioDevice = device;
        needMore->morvoDoor = Tone("aud_MorvoDoor", 0.05f);
        f.Step();
    }
    /// Walks `who` in; true when the line started.
    bool Enter(GameObject* who) {
        who->transform().SetPosition(go->transform().position());
        f.Step(2);
        // Read while the visitor is still inside, because the frames stepped below outlast the
        // 0.05 second line. The later check that the source is silent means the next call's true
        // can only come from a new start.
        const bool playing = device->isPlaying();
        who->transform().SetPosition({kAway, 0, kAway});
        f.Step(12); // the line is over
        EXPECT_FALSE(device->isPlaying());
        return playing;
    }
};

TEST(NeedMore, PlaysWithAtMostOneNotebookAndAgainOnEveryEntry) {
    NeedMoreRig r;
    for (int notebooks : {0, 1, 2, 7}) {
        r.gc->SetNotebooks(notebooks);
        // The second entry shows that the line is not used up by the first.
        for (int entry = 0; entry < 2; ++entry)
            EXPECT_EQ(r.Enter(r.body), notebooks <= 1) << notebooks << " notebooks, entry " << entry;
    }
    // Back to a count at which the player does hear the line, so the silence for the other two
    // visitors comes from who they are.
    r.gc->SetNotebooks(0);
    EXPECT_FALSE(r.Enter(r.morvo)) << "only for the player";
    EXPECT_FALSE(r.Enter(r.someone));
}

TEST(NeedMore, ThePlayersTwoCollidersArrivingTogetherHearTheLineOnce) {
    NeedMoreRig r;
    // The rig's own 0.05 second line could be over by the time the output is read; half a second
    // is still sounding after two frames.
    r.needMore->morvoDoor = Tone("aud_MorvoDoor", 0.5f); // a steady 0.05
    r.body->transform().SetPosition(r.go->transform().position());
    r.f.Step(2);
    ASSERT_TRUE(r.device->isPlaying());
    std::vector<float> out(64);
    r.device->GetOutputData(out.data(), 64);
    // The body carries a solid box and a trigger box, so one arrival can make two contacts. Two
    // copies playing together would add up to about 0.1, far outside the 0.001 tolerance around
    // 0.05.
    EXPECT_NEAR(*std::max_element(out.begin(), out.end()), 0.05f, 1e-3f) << "not the line over itself";
}

TEST(NeedMore, TheLineDoesNotInterruptWhatTheSourcePlays) {
    NeedMoreRig r;
    r.device->clip = Tone("hum", 5.0f);
    r.device->Play();
    // Six frames of head start against the two after the visit: a restarted clip would stand at
    // about two frames, below `before`, so the comparison tells playing on from starting again.
    r.f.Step(6);
    const float before = r.device->time();
    ASSERT_GT(before, 0.0f);
    r.body->transform().SetPosition(r.go->transform().position());
    r.f.Step(2);
    EXPECT_GT(r.device->time(), before) << "the clip plays on from where it was";
    EXPECT_TRUE(r.device->isPlaying());
}

TEST(ExitDoor, SwitchesTheDoorColliderOffWithALogLineAndSkipsWhatIsMissing) {
    vtest::Fixture f;
    GameObject* door = f.Create("Exit Door");
    auto* box = door->AddComponent<BoxCollider>();
    auto* hook = f.Create("Hook")->AddComponent<ExitDoor>();
    // The two calls that must stay silent come before the one that logs, because LogContains looks
    // through the log gathered so far and would find that later line.
    hook->DisableExitDoor();
    EXPECT_FALSE(f.LogContains("ExitDoor")) << "no object: nothing";
    hook->exitDoorObject = f.Create("Bare Door");
    hook->DisableExitDoor();
    EXPECT_FALSE(f.LogContains("ExitDoor")) << "no collider: nothing";
    hook->exitDoorObject = door;
    hook->DisableExitDoor();
    EXPECT_FALSE(box->enabled());
    EXPECT_TRUE(f.LogContains("ExitDoor Collider'ı kapatıldı!", LogLevel::Info));
}

TEST(ResultsScreen, FreesTheCursorAndGoesToTheMenuOrWithoutOneToTheSchool) {
    for (bool menu : {true, false}) {
        vtest::Fixture f;
        f.AddScene("Results", {{"objects", nlohmann::json::array()}});
        f.AddScene("School", {{"objects", nlohmann::json::array()}});
        if (menu)
            f.AddScene("MainMenu", {{"objects", nlohmann::json::array()}});
        else
            f.HideScene("MainMenu");
        ASSERT_TRUE(f.LoadScene("Results"));
        // Starts from a locked, hidden cursor, as play would leave it, so the free and visible one
        // below has to be the screen's doing.
        Cursor::lockState = CursorLockMode::Locked;
        Cursor::visible = false;
        f.Create("Results")->AddComponent<ResultsScreenScript>();
        f.Step(2);
        EXPECT_EQ(Cursor::lockState, CursorLockMode::None);
        EXPECT_TRUE(Cursor::visible);
        EXPECT_EQ(ActiveSceneName(), "Results") << "it waits for the player";
        f.input().Hold("return");
        f.Step(2);
        f.input().Release("return");
        EXPECT_EQ(ActiveSceneName(), menu ? "MainMenu" : "School");
        // The warning must appear exactly when the menu is hidden. Falling back to the school is
        // an expected path, so neither pass may log an error.
        EXPECT_EQ(f.LogContains("no \"MainMenu\" scene", LogLevel::Warning), !menu);
        EXPECT_EQ(f.CountLog(LogLevel::Error), 0);
    }
}

} // namespace

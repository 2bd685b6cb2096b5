/*
 * Checks the preference table, cursor locking, the pause menu, the frame limiter, two score labels
 * and the filling of controller fields from scene JSON. Each test that runs scripts builds its own
 * Fixture or PlayScene, sets preferences and fields first, and then steps so that the scripts act
 * on them. Results are read back from component fields and from the engine's static Cursor and App
 * state.
 */
#include "PlayScene.h"

#include "engine/app/App.h"
#include "engine/app/Prefs.h"
#include "engine/core/Input.h"
#include "engine/core/Reflection.h"
#include "src/common/PrefKeys.h"
#include "src/game/DebugScript.h"
#include "src/game/EndlessTextScript.h"
#include "src/game/PauseMenuScript.h"
#include "src/game/ScoreScript.h"

#include <gtest/gtest.h>
#include <set>

// Registers the probe under the type name that the JSON in the SceneData test uses to create it.
VORTELAK_COMPONENT_NAMED(gametest::EntranceProbe, "EntranceProbe");

using namespace engine;

TEST(PrefKeysTable, EighteenDistinctKeysWithTheirFallbacks) {
    std::set<std::string> names;
    // A set drops repeats, so two entries with the same key would leave fewer names than entries.
    for (const auto& k : PrefKeys::kAll) names.insert(k.key);
    EXPECT_EQ(names.size(), 18u);
    EXPECT_STREQ(PrefKeys::kAll[0].fallback, "story");
    EXPECT_STREQ(PrefKeys::kAll[1].fallback, "normal");
    EXPECT_STREQ(PrefKeys::kAll[17].key, "CameraFOV");
    EXPECT_STREQ(PrefKeys::kAll[17].fallback, "60");
}

TEST(PrefKeysTable, FirstRunReadsTheDefaults) {
    vtest::Fixture f;
    EXPECT_EQ(Prefs::GetString(PrefKeys::CurrentMode, PrefKeys::kDefaultMode), "story");
    EXPECT_EQ(Prefs::GetString(PrefKeys::CurrentStyle, PrefKeys::kDefaultStyle), "normal");
    // With no fallback passed, a missing number reads as zero, while the camera's field of view
    // needs its own default of 60.
    EXPECT_EQ(Prefs::GetInt(PrefKeys::FreeRun), 0);
    EXPECT_EQ(Prefs::GetFloat(PrefKeys::MouseSensitivity), 0.0f);
    EXPECT_FALSE(Prefs::HasKey(PrefKeys::OptionsSet));
    EXPECT_EQ(Prefs::GetFloat(PrefKeys::CameraFOV, PrefKeys::kDefaultCameraFOV), 60.0f);
}

TEST(CursorController, LocksHidesAndFrees) {
    vtest::Fixture f;
    auto* c = f.Create("Cursor")->AddComponent<CursorControllerScript>();
    c->LockCursor();
    EXPECT_EQ(Cursor::lockState, CursorLockMode::Locked);
    EXPECT_FALSE(Cursor::visible);
    c->UnlockCursor();
    EXPECT_EQ(Cursor::lockState, CursorLockMode::None);
    EXPECT_TRUE(Cursor::visible);
}

TEST(PauseMenu, KeepsTheCursorFreeWhileShown) {
    gametest::PlayScene s;
    s.f.Step();
    auto* menu = s.pauseMenu->AddComponent<PauseMenuScript>();
    menu->gc = s.gc;
    s.gc->PauseGame();
    s.f.Step();
    // The lock is taken after the menu is already open, so a menu that freed the cursor just once
    // on opening would fail the next check.
    s.gc->LockMouse(); // what player movement would do
    EXPECT_TRUE(s.gc->mouseLocked);
    s.f.Step();
    EXPECT_FALSE(s.gc->mouseLocked);
    EXPECT_EQ(Cursor::lockState, CursorLockMode::None);
    s.gc->UnpauseGame();
    s.f.Step();
    EXPECT_TRUE(s.gc->mouseLocked) << "hidden, the menu leaves the cursor alone";
}

TEST(DebugScriptCap, LimitsOnlyWhenAsked) {
    for (bool limit : {false, true}) {
        vtest::Fixture f;
        // Known starting values let the unlimited pass prove that the script left both settings
        // alone.
        App::vSyncCount = 1;
        App::targetFrameRate = 0;
        auto* d = f.Create("Debug")->AddComponent<DebugScript>();
        d->limitFramerate = limit;
        d->framerate = 30;
        f.Step();
        EXPECT_EQ(App::vSyncCount, limit ? 0 : 1);
        EXPECT_EQ(App::targetFrameRate, limit ? 30 : 0);
    }
    // These settings are static and outlive the fixture, so they are put back for the tests that
    // follow.
    App::vSyncCount = 1;
    App::targetFrameRate = 0;
}

TEST(ScoreLabel, ShowsTheLastEndlessRunOnlyInEndlessMode) {
    for (const char* mode : {"endless", "story"}) {
        vtest::Fixture f;
        Prefs::SetString("CurrentMode", mode);
        Prefs::SetInt("CurrentBooks", 12);
        GameObject* label = f.Create("Score");
        // The label starts hidden, so finding it active in endless mode proves that the script
        // switched it on. The script sits on a separate object that stays active.
        label->SetActive(false);
        auto* text = label->AddComponent<Text>();
        text->text = "as placed";
        auto* score = f.Create("ScoreScript")->AddComponent<ScoreScript>();
        score->scoreText = label;
        score->text = text;
        f.Step();
        const bool endless = std::string(mode) == "endless";
        EXPECT_EQ(label->activeSelf(), endless);
        EXPECT_EQ(text->text, endless ? "Score:\n12 Notebooks" : "as placed");
    }
}

TEST(EndlessLabel, AddsTheHighScoreLine) {
    for (int high : {-1, 7}) {
        vtest::Fixture f;
        // -1 stands for no saved score: the key is left unset and the label must show 0. With 7
        // stored, the text becomes "Endless", a line break, then "High Score: 7 Notebooks".
        if (high >= 0) Prefs::SetInt("HighBooks", high);
        auto* text = f.Create("High")->AddComponent<Text>();
        text->text = "Endless";
        f.Create("EndlessText")->AddComponent<EndlessTextScript>()->text = text;
        f.Step();
        EXPECT_EQ(text->text, "Endless\nHigh Score: " + std::to_string(high < 0 ? 0 : high) + " Notebooks");
    }
}

TEST(SceneData, ControllerFieldsAreFilledFromAScene) {
    vtest::Fixture f;
    // A ref names an object, and an added component name picks a component on that object. The
    // item list mixes both accepted forms, the number 5 and the name "Soda".
    const nlohmann::json doc = nlohmann::json::parse(R"({"objects": [
        {"name": "Morvo", "active": false},
        {"name": "Exit1", "components": [{"type": "EntranceProbe"}]},
        {"name": "Exit2", "components": [{"type": "EntranceProbe"}]},
        {"name": "GameController", "components": [
            {"type": "AudioSource"},
            {"type": "CursorControllerScript"},
            {"type": "GameControllerScript",
             "morvo": {"ref": "Morvo"},
             "cursorController": {"ref": "GameController", "component": "CursorControllerScript"},
             "entrances": [{"ref": "Exit1", "component": "EntranceProbe"},
                           {"ref": "Exit2", "component": "EntranceProbe"}],
             "failedNotebooks": 3,
             "item": [0, 5, "Soda", 0, 0],
             "itemSelectOffset": [1, 2, 3, 4, 5]}]}]})");
    f.AddScene("Data", doc);
    ASSERT_TRUE(f.LoadScene("Data"));
    auto* gc = f.Find("GameController")->GetComponent<GameControllerScript>();
    ASSERT_NE(gc, nullptr);
    // Morvo is inactive in the scene, yet the reference must still resolve to it.
    EXPECT_EQ(gc->morvo.get(), f.FindAny("Morvo"));
    EXPECT_NE(gc->cursorController.get(), nullptr);
    EXPECT_EQ(gc->entrances.size(), 2u);
    EXPECT_EQ(gc->failedNotebooks, 3);
    EXPECT_EQ(gc->item[1], Item::Quarter) << "scene data writes items by number";
    EXPECT_EQ(gc->item[2], Item::Soda) << "or by name";
    EXPECT_FLOAT_EQ(gc->itemSelectOffset[4], 5.0f);
    f.Step();
    // The lock depends on the cursorController reference read from the JSON, so this also shows
    // that the reference works.
    EXPECT_TRUE(gc->mouseLocked);
}

// The secrets in the real scenes, headless: a player walks into the school's secret wall and on
// into the secret room, which thanks him and returns to the menu; the other version of the room
// quits; a right click on the hidden door in the closet unlocks and quits; the results screen writes
// its file; in the glitch style the Null halts the teacher and speaks before the hunt; and in
// "IkiKahredenAraba" the car runs the player over.
#include "engine/app/Prefs.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "src/characters/MorvoScript.h"
#include "src/characters/NullDialogue.h"
#include "src/game/GameControllerScript.h"
#include "src/player/PlayerScript.h"
#include "src/secrets/Script.h"
#include "src/secrets/SecretDoorClickTrigger.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace engine;

namespace {

std::string ReadFile(const std::string& path) {
    // Binary mode keeps line ends as written, so contents can be compared byte for byte. A file
    // that cannot be opened yields an empty string, which fails the comparisons below instead of
    // stopping the test.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// Puts the player at `at` (on the floor plane) facing `dir`, and lets the camera follow.
void Stand(vtest::Fixture& f, PlayerScript& player, Vector3 at, Vector3 dir) {
    // Only x and z of `at` count; y is replaced by the player's own height, so callers can pass 0.
    player.transform().SetPosition({at.x, player.height, at.z});
    player.transform().SetRotation(LookRotation(dir));
    // Hands the new position to physics before the next frame; otherwise queries could still find
    // the player at the old place.
    Physics::SyncTransforms();
    f.Step(2);
}

/// Walks forward until `done` holds or `seconds` of frames ran; true when it held.
template <class P> bool WalkUntil(vtest::Fixture& f, P done, double seconds) {
    f.input().SetAxis("Forward", 1);
    // Turns seconds into a frame limit: 4 seconds at 60 frames a second would be 240 frames. The
    // walk ends early once `done` holds.
    const bool ok = f.StepUntil(done, static_cast<int>(seconds / f.frameTime()));
    // Released on success and on timeout alike, and one more frame lets the player see it, so no
    // walking carries over into the next step of a test.
    f.input().SetAxis("Forward", 0);
    f.Step(1);
    return ok;
}

// Gives null when the object or its component is missing. The pointer belongs to the loaded scene,
// so it has to be fetched again after a scene change.
PlayerScript* ThePlayer(vtest::Fixture& f) {
    GameObject* p = f.Find("Player");
    return p ? p->GetComponent<PlayerScript>() : nullptr;
}

TEST(SecretScenes, TheWallInTheEastHallLeadsIntoTheRoomWhichThanksAndReturnsToTheMenu) {
    if (!vtest::Fixture::HaveBuiltScene("School")) GTEST_SKIP() << "assets not built";
    vtest::Fixture f;
    // The time scale is static and outlives a single test, so it is set here in case an earlier
    // one left it changed.
    Time::timeScale = 1;
    ASSERT_TRUE(f.LoadScene("School"));
    f.Step(3);
    PlayerScript* player = ThePlayer(f);
    ASSERT_NE(player, nullptr);
    // Faces along +x, so walking forward leads from x 262 straight into the wall.
    Stand(f, *player, {262, 0, 195}, {1, 0, 0});
    ASSERT_TRUE(WalkUntil(
        f, [] { return ActiveSceneName() == "Secret"; }, 4))
        << "walked into the wall";
    // The test never sets this pref; the wall does, and that choice decides which version of the
    // room appears below.
    EXPECT_EQ(Prefs::GetInt("NullDefeated"), 1);
    EXPECT_EQ(Prefs::GetInt("BossFightUnlocked"), 1);

    f.Step(3);
    GameObject* room = f.Find("Secret Room");
    ASSERT_NE(room, nullptr);
    auto* script = room->GetComponent<Script>();
    ASSERT_NE(script, nullptr);
    // FindAny is used for these four because some of them are expected to be switched off.
    EXPECT_FALSE(f.FindAny("Fake Morvo")->activeSelf()) << "the room after the Null";
    EXPECT_TRUE(f.FindAny("Morvo")->activeSelf());
    EXPECT_TRUE(f.FindAny("Apple")->activeSelf());
    EXPECT_FALSE(f.FindAny("Banana")->activeSelf());
    // The school's player went with its scene; this one belongs to the secret room.
    player = ThePlayer(f);
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(WalkUntil(
        f, [&] { return script->played; }, 6))
        << "walked into the room's trigger";
    EXPECT_EQ(Prefs::GetInt("ClassicSecret"), 1);
    ASSERT_TRUE(script->audioDevice);
    EXPECT_EQ(script->audioDevice->clip, script->audios[1]);
    // The limit is 900 frames, 15 seconds at 60 frames a second; stepping stops as soon as the
    // menu is active.
    EXPECT_TRUE(f.StepUntil([] { return ActiveSceneName() == "MainMenu"; }, 60 * 15)) << "after the line";
    EXPECT_FALSE(f.engine().quitRequested());
}

TEST(SecretScenes, BeforeTheNullTheRoomAsksAndQuits) {
    if (!vtest::Fixture::HaveBuiltScene("Secret")) GTEST_SKIP() << "assets not built";
    vtest::Fixture f;
    Time::timeScale = 1;
    // The scene is loaded directly, without passing the wall, so the pref keeps this 0 and the
    // room starts in its earlier version.
    Prefs::SetInt("NullDefeated", 0);
    ASSERT_TRUE(f.LoadScene("Secret"));
    f.Step(3);
    EXPECT_TRUE(f.FindAny("Fake Morvo")->activeSelf());
    EXPECT_TRUE(f.FindAny("Banana")->activeSelf());
    EXPECT_FALSE(f.FindAny("Apple")->activeSelf());
    auto* script = f.Find("Secret Room")->GetComponent<Script>();
    ASSERT_TRUE(WalkUntil(
        f, [&] { return script->played; }, 6));
    EXPECT_EQ(script->audioDevice->clip, script->audios[0]);
    EXPECT_TRUE(f.StepUntil([&] { return f.engine().quitRequested(); }, 60 * 15));
    // This ending only asks the engine to quit; no other scene is loaded, unlike the version that
    // returns to the menu.
    EXPECT_EQ(ActiveSceneName(), "Secret");
}

TEST(SecretScenes, ARightClickOnTheClosetsHiddenDoorUnlocksAndQuits) {
    if (!vtest::Fixture::HaveBuiltScene("School")) GTEST_SKIP() << "assets not built";
    vtest::Fixture f;
    Time::timeScale = 1;
    ASSERT_TRUE(f.LoadScene("School"));
    f.Step(3);
    auto* door = f.Find("Hidden Door")->GetComponent<SecretDoorClickTrigger>();
    ASSERT_NE(door, nullptr);
    door->createTxtFile = false; // the note would land beside the build's own assets
    PlayerScript* player = ThePlayer(f);
    // Two distances bracket the reach: from x 6 the click must do nothing, from x 3 it must work.
    // Direction and pointer stay the same, so only the distance differs.
    Stand(f, *player, {6, 0, 245}, {-1, 0, 0});
    f.input().SetMousePosition({640, 360});
    f.input().SetMouseButton(1, true);
    f.Step();
    // Press and release each get a frame of their own, so the second click arrives as a new press
    // and not as a button still held.
    f.input().SetMouseButton(1, false);
    f.Step();
    EXPECT_FALSE(door->hasTriggered) << "6 units away is out of reach";
    Stand(f, *player, {3, 0, 245}, {-1, 0, 0});
    f.input().SetMouseButton(1, true);
    f.Step();
    f.input().SetMouseButton(1, false);
    f.Step();
    EXPECT_TRUE(door->hasTriggered);
    // Plain key=value text, whereas the results screen writes JSON to the same file name; the two
    // contents are not interchangeable.
    EXPECT_EQ(ReadFile(f.dataDir() + "/boss_save.json"), "BossUnlocked=true");
    EXPECT_TRUE(f.engine().quitRequested());
}

TEST(SecretScenes, TheResultsScreenWritesItsFile) {
    if (!vtest::Fixture::HaveBuiltScene("Results")) GTEST_SKIP() << "assets not built";
    vtest::Fixture f;
    ASSERT_TRUE(f.LoadScene("Results"));
    // Nothing is pressed or called: loading the scene and running two frames is enough for the
    // file to be written.
    f.Step(2);
    EXPECT_EQ(ReadFile(f.dataDir() + "/boss_save.json"), "{\n  \"BossUnlocked\": true\n}");
    // A different key from the "BossFightUnlocked" that the secret wall sets.
    EXPECT_EQ(Prefs::GetInt("BossUnlocked"), 1);
}

TEST(SecretScenes, InTheGlitchStyleTheNullSpeaksBeforeItHunts) {
    if (!vtest::Fixture::HaveBuiltScene("SakinMod")) GTEST_SKIP() << "assets not built";
    vtest::Fixture f;
    Time::timeScale = 1;
    // Mode, style and NullDefeated are set before the load, so the game controller finds them when
    // it starts; the style check below confirms that it did.
    Prefs::SetString("CurrentMode", "sakin");
    Prefs::SetString("CurrentStyle", "glitch");
    Prefs::SetInt("NullDefeated", 0);
    ASSERT_TRUE(f.LoadScene("SakinMod"));
    f.Step(3);
    auto* gc = f.Find("GameController")->GetComponent<GameControllerScript>();
    ASSERT_EQ(gc->style, "glitch");
    GameObject* dialogueGo = f.FindAny("Null Dialogue");
    ASSERT_NE(dialogueGo, nullptr);
    EXPECT_FALSE(dialogueGo->activeSelf());
    // Starts the hunt directly, without playing up to it. The dialogue is off until this call and
    // on a few frames after it.
    gc->ActivateSpoopMode();
    f.Step(3);
    auto* morvo = f.Find("Morvo")->GetComponent<MorvoScript>();
    ASSERT_NE(morvo, nullptr);
    EXPECT_TRUE(dialogueGo->activeSelf()) << "the Null appeared with the hunt";
    EXPECT_TRUE(morvo->agent->isStopped()) << "and holds the teacher while it speaks";
    auto* dialogue = dialogueGo->GetComponent<NullDialogue>();
    ASSERT_EQ(dialogue->lines.size(), 3u);
    // Three lines and at most 12 presses leave room for four presses a line. The loop ends early
    // once the dialogue switches itself off, and the check after it catches one that never does.
    for (int i = 0; i < 12 && dialogueGo->activeSelf(); ++i) {
        f.input().Hold("return");
        f.Step();
        f.input().Release("return");
        // Frames with the key up, so the next Hold counts as a fresh press.
        f.Step(2);
    }
    EXPECT_FALSE(dialogueGo->activeSelf());
    EXPECT_TRUE(f.LogContains("Null Diyaloğu Bitti!"));
    EXPECT_TRUE(f.LogContains(">>> Null Aktifleşti! <<<"));
    // The same agent was stopped while the Null spoke, so this shows that the end of the dialogue
    // released it.
    EXPECT_FALSE(morvo->agent->isStopped()) << "the hunt is on";
}

TEST(SecretScenes, InIkiKahredenArabaTheCarRunsThePlayerOver) {
    if (!vtest::Fixture::HaveBuiltScene("IkiKahredenAraba")) GTEST_SKIP() << "assets not built";
    vtest::Fixture f;
    Time::timeScale = 1;
    ASSERT_TRUE(f.LoadScene("IkiKahredenAraba"));
    f.Step(3);
    auto* gc = f.Find("GameController")->GetComponent<GameControllerScript>();
    ASSERT_TRUE(gc->morvo2);
    EXPECT_EQ(gc->morvo2->name, "Araba");
    EXPECT_FALSE(gc->morvo2->activeSelf());
    gc->morvo = nullptr; // the teacher stays off: only the car may end the run
    // Calls the controller directly instead of walking to notebooks. The car was checked to be off
    // before this, so the collecting is what brings it out.
    for (int i = 0; i < 3; ++i) gc->CollectNotebook();
    f.Step(2);
    ASSERT_TRUE(gc->morvo2->activeSelf()) << "the car comes with the third notebook";
    // The player is never moved, so the car has to find its own way, within 2400 frames or 40
    // seconds at 60 frames a second.
    ASSERT_TRUE(f.StepUntil([&] { return gc->player->gameOver; }, 60 * 40)) << "the car drove to the player";
    EXPECT_TRUE(f.LogContains("Araba oyuncuyu ezdi, Game Over!"));
    // Restores the shared time scale, so nothing the end of the run did to it reaches the next
    // test.
    Time::timeScale = 1;
}

} // namespace

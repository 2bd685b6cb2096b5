// The secret wall (who opens it, a click from anywhere), the secret room's two versions by
// "NullDefeated", its once-only line and where it leads, and the two scene hooks.
#include "SecretsRig.h"

#include "engine/app/Prefs.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Reflection.h"
#include "engine/render/SpriteRenderer.h"
#include "src/player/PlayerScript.h"
#include "src/secrets/Script.h"
#include "src/secrets/SecretScript.h"
#include "src/secrets/SecretWall.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace engine;
using secrettest::ReadFile;
using secrettest::SecretsRig;

namespace {

// Used for both x and z, so a body parked here stands about 424 units from the origin, well clear
// of the wall at z 200 and the room at z 100.
constexpr float kAway = -300;

/// Puts `who` into the volume at `where` for a few frames (trigger moments run in the fixed steps).
void Enter(vtest::Fixture& f, GameObject* who, Vector3 where) {
    // The position is set outright, not walked, so nothing between the old place and the new one
    // is touched. The same call also takes a body out of a volume again.
    who->transform().SetPosition(where);
    f.Step(3);
}

struct WallRig : SecretsRig {
    GameObject* wall = nullptr;
    WallRig() {
        wall = Box("Secret Wall", {0, 0, 200}, {4, 4, 1});
        auto* volume = wall->AddComponent<BoxCollider>();
        volume->size = {6, 6, 3};
        volume->isTrigger = true;
        wall->AddComponent<SecretWall>();
        f.Step();
    }
    // Judged from outside, by the scene the wall leads to, so it needs no state of the wall
    // itself.
    bool Opened() const { return ActiveSceneName() == "Secret"; }
};

// Tag, name and behaviour each suffice alone. The name test is a case-sensitive search for a part:
// "The Player's Shadow" opens the wall untagged, while "player" does not.
TEST(SecretWall, OpensForThePlayerByTagNameOrBehaviour) {
    struct Case {
        const char* name;
        const char* tag;
        bool playerScript;
        bool opens;
    };
    for (const Case c :
         {Case{"Player", "Player", false, true}, Case{"Body", "Player", false, true},
          Case{"The Player's Shadow", "Untagged", false, true}, Case{"Body", "Untagged", true, true},
          Case{"player", "Untagged", false, false}, Case{"Morvo", "NPC", false, false}}) {
        // A new rig for each case: the last two expect 0 in both prefs although the cases before
        // them wrote 1, so each case has to begin with fresh prefs and an unopened wall.
        WallRig r;
        GameObject* v = r.Box(c.name, {kAway, 0, kAway}, {1, 3, 1});
        v->tag = c.tag;
        // Disabled, so the component cannot act on the body by itself; the wall must still count a
        // disabled one as a player.
        if (c.playerScript) v->AddComponent<PlayerScript>()->SetEnabled(false);
        r.f.Step();
        Enter(r.f, v, {0, 0, 200});
        const std::string what = std::string(c.name) + " tagged " + c.tag;
        EXPECT_EQ(r.Opened(), c.opens) << what;
        EXPECT_EQ(Prefs::GetInt("NullDefeated"), c.opens ? 1 : 0) << what;
        EXPECT_EQ(Prefs::GetInt("BossFightUnlocked"), c.opens ? 1 : 0) << what;
        if (c.opens) {
            // GetInt sees the value in memory, while SavedInt looks in the data directory, so this
            // holds only if the wall saves its prefs itself.
            EXPECT_EQ(secrettest::SavedInt(r.f.dataDir(), "NullDefeated"), 1) << what << ": flushed";
            EXPECT_EQ(secrettest::SavedInt(r.f.dataDir(), "BossFightUnlocked"), 1) << what << ": flushed";
        }
    }
}

TEST(SecretWall, AClickOpensItFromAnyDistance) {
    // No player is created here, so the click alone can open the wall. The right button goes first
    // because the left one leaves the scene.
    WallRig r; // 200 units in front of the camera
    r.Click(1);
    EXPECT_FALSE(r.Opened()) << "the right button is not a press on it";
    r.Click(0);
    EXPECT_TRUE(r.Opened());
    EXPECT_EQ(Prefs::GetInt("NullDefeated"), 1);
}

struct RoomRig : SecretsRig {
    GameObject* room = nullptr;
    SpriteRenderer* roomSprite = nullptr;
    GameObject *fake = nullptr, *banana = nullptr, *apple = nullptr, *morvo = nullptr;
    AudioSource* device = nullptr;
    Script* script = nullptr;
    GameObject* player = nullptr;
    std::vector<std::shared_ptr<AudioClip>> clips{Clip("secret0", 1.0), Clip("secret1", 2.0)};

    static std::shared_ptr<AudioClip> Clip(const char* name, double seconds) {
        // The sample count sets the length: 8000 * 2.0 gives 16000 samples, which last two seconds
        // at a rate of 8000.
        return AudioClip::Create(name, std::vector<float>(static_cast<size_t>(8000 * seconds), 0.05f), 1,
                                 8000);
    }
    explicit RoomRig(int nullDefeated) {
        // Set before the room is built, because the room picks its version when it starts.
        Prefs::SetInt("NullDefeated", nullDefeated);
        f.engine().BeginBuild();
        fake = f.Create("Fake Morvo");
        banana = f.Create("Banana");
        apple = f.Create("Apple");
        // The scene begins in the layout from before the Null: fake and banana on, apple and
        // sprite off. The later version therefore has to switch all four.
        apple->SetActive(false);
        morvo = f.Create("Morvo Sprite");
        morvo->SetActive(false);
        device = f.Create("Voice")->AddComponent<AudioSource>();
        // Keeps the device silent by itself, so isPlaying shows that the script started it.
        device->playOnAwake = false;
        room = Box("Room", {0, 0, 100}, {10, 10, 10}, true);
        roomSprite = room->AddComponent<SpriteRenderer>();
        script = room->AddComponent<Script>();
        script->audioDevice = device;
        script->audios = clips;
        script->fakemorvo = fake;
        script->banana = banana;
        script->apple = apple;
        // The script's renderer is left unassigned on purpose; the version test expects the script
        // to find the sprite on its own object.
        script->morvoSprite = morvo;
        f.engine().EndBuild();
        player = Box("Player", {kAway, 0, kAway}, {1, 3, 1});
        player->tag = "Player";
        f.Step();
    }
};

TEST(SecretRoom, NullDefeatedPicksTheVersionOfTheRoom) {
    // Values on both sides of the threshold: 0 and -1 give the earlier room, 1 and 3 the later
    // one, so the rule is "greater than zero", not "equal to 1" or "not 0".
    for (int nd : {0, -1, 1, 3}) {
        RoomRig r(nd);
        const bool after = nd > 0;
        const std::string what = "NullDefeated " + std::to_string(nd);
        EXPECT_EQ(r.script->renderer.get(), r.roomSprite) << what;
        EXPECT_EQ(r.fake->activeSelf(), !after) << what;
        EXPECT_EQ(r.roomSprite->enabled(), !after) << what;
        EXPECT_EQ(r.morvo->activeSelf(), after) << what;
        EXPECT_EQ(r.banana->activeSelf(), !after) << what;
        EXPECT_EQ(r.apple->activeSelf(), after) << what;
    }
}

TEST(SecretRoom, BeforeTheNullClipZeroPlaysOnceAndThenTheGameQuits) {
    RoomRig r(0);
    Enter(r.f, r.player, {0, 0, 100});
    EXPECT_TRUE(r.script->played);
    EXPECT_EQ(Prefs::GetInt("ClassicSecret"), 1);
    EXPECT_EQ(r.device->clip, r.clips[0]);
    EXPECT_TRUE(r.device->isPlaying());
    // Out and in again while the line plays: it does not start over.
    Enter(r.f, r.player, {kAway, 0, kAway});
    // By now the clip has run through the frames of entering and leaving. A restart would set the
    // clock back to zero, and the three frames of the second entry could not carry it past this
    // value.
    const float at = r.device->time();
    Enter(r.f, r.player, {0, 0, 100});
    EXPECT_GT(r.device->time(), at);
    EXPECT_FALSE(r.f.engine().quitRequested());
    r.f.StepSeconds(1.2);
    EXPECT_TRUE(r.f.engine().quitRequested()) << "the line is over";
    EXPECT_EQ(ActiveSceneName(), "Play");
}

TEST(SecretRoom, AfterTheNullClipOnePlaysAndTheMenuFollows) {
    RoomRig r(1);
    Enter(r.f, r.player, {0, 0, 100});
    EXPECT_EQ(r.device->clip, r.clips[1]);
    // Longer than clip 0, shorter than clip 1: had the wrong clip been chosen, the room would
    // already have ended. The later 0.7 brings the total to 2.2 seconds, past the end of clip 1.
    r.f.StepSeconds(1.5);
    EXPECT_EQ(ActiveSceneName(), "Play") << "clip 1 is two seconds long";
    // Locked and hidden first, so the checks below can pass only if the room frees the pointer on
    // its way out.
    Cursor::lockState = CursorLockMode::Locked;
    Cursor::visible = false;
    r.f.StepSeconds(0.7);
    EXPECT_EQ(ActiveSceneName(), "MainMenu");
    EXPECT_EQ(Cursor::lockState, CursorLockMode::None) << "the menu gets a free pointer";
    EXPECT_TRUE(Cursor::visible);
    EXPECT_FALSE(r.f.engine().quitRequested());
}

// Stricter than the wall: here neither the "Player" tag nor a name that merely contains "Player"
// is enough.
TEST(SecretRoom, OnlyTheObjectNamedExactlyPlayerStartsIt) {
    RoomRig r(0);
    GameObject* body = r.Box("PlayerBody", {kAway, 0, kAway}, {1, 3, 1});
    body->tag = "Player";
    r.f.Step();
    Enter(r.f, body, {0, 0, 100});
    EXPECT_FALSE(r.script->played);
    EXPECT_FALSE(r.device->isPlaying());
    EXPECT_EQ(Prefs::GetInt("ClassicSecret"), 0);
    // The device is silent during these frames, and the room must not take that for a line that
    // has finished.
    r.f.Step(10);
    EXPECT_FALSE(r.f.engine().quitRequested()) << "nothing played, so nothing ends";
}

TEST(SecretRoom, AMissingClipIsReportedAndTheRoomStillEnds) {
    RoomRig r(1);
    // Leaves only index 0, while NullDefeated 1 asks for index 1. With nothing to play, the room
    // goes on to its ending within a few frames.
    r.script->audios.resize(1);
    Enter(r.f, r.player, {0, 0, 100});
    EXPECT_TRUE(r.f.LogContains("no clip 1", LogLevel::Warning));
    r.f.Step(2);
    EXPECT_EQ(ActiveSceneName(), "MainMenu");
}

TEST(SecretHooks, LoadTheSecretAndBringTheNullBack) {
    SecretsRig r;
    auto* hooks = r.f.Create("Hooks")->AddComponent<SecretScript>();
    ASSERT_TRUE(hooks->typeInfo());
    EXPECT_TRUE(hooks->typeInfo()->FindMethod("LoadScene")) << "scene events call it by name";
    EXPECT_TRUE(hooks->typeInfo()->FindMethod("unKillNull"));
    Prefs::SetInt("NullDefeated", 1);
    // Puts 1 on disk first, so that after the hook memory and disk differ: 0 in memory, still 1 in
    // the file.
    Prefs::Save();
    hooks->unKillNull();
    EXPECT_EQ(Prefs::GetInt("NullDefeated"), 0);
    EXPECT_EQ(secrettest::SavedInt(r.f.dataDir(), "NullDefeated"), 1) << "not flushed by the hook";
    hooks->LoadScene();
    // The scene is checked only after a frame has run, which gives the requested load time to
    // happen.
    r.f.Step();
    EXPECT_EQ(ActiveSceneName(), "Secret");
}

} // namespace

// The boss unlock's two writers: the results screen's step and the hidden door. The files are
// compared byte for byte; a failed write is logged and the game goes on.
#include "SecretsRig.h"

#include "engine/app/Prefs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Paths.h"
#include "engine/ui/Text.h"
#include "src/secrets/GameCompleteManager.h"
#include "src/secrets/SecretDoorClickTrigger.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace engine;
using secrettest::ReadFile;
using secrettest::SecretsRig;

namespace {

// Taking unsigned char lets values above 0x7F stand in the list without casts. The length comes
// from the list, not from a terminating zero.
std::string Bytes(std::initializer_list<unsigned char> b) { return std::string(b.begin(), b.end()); }

const std::string kResultsBytes =
    Bytes({0x7B, 0x0A, 0x20, 0x20, 0x22, 0x42, 0x6F, 0x73, 0x73, 0x55, 0x6E, 0x6C, 0x6F,
           0x63, 0x6B, 0x65, 0x64, 0x22, 0x3A, 0x20, 0x74, 0x72, 0x75, 0x65, 0x0A, 0x7D});
const std::string kDoorBytes = "BossUnlocked=true";
// "Tebrikler! Gizli kapıyı buldun ve BossFight kilidini başarıyla açtın." with ı = C4 B1, ş = C5 9F,
// ç = C3 A7 spelled out, so the source file's own encoding cannot hide a fault.
const std::string kNoteBytes = std::string("Tebrikler! Gizli kap") + "\xC4\xB1" + "y" + "\xC4\xB1" +
                               " buldun ve BossFight kilidini ba" + "\xC5\x9F" + "ar" + "\xC4\xB1" + "yla a" +
                               "\xC3\xA7" + "t" + "\xC4\xB1" + "n.";

/// Whether the preference file on disk holds `key` = 1.
bool SavedAsOne(const vtest::Fixture& f, const char* key) {
    // Reads the file rather than asking Prefs, so a value set in memory but not yet flushed counts
    // as missing. A missing file or key reads as -1 and gives false too.
    return secrettest::SavedInt(f.dataDir(), key) == 1;
}

TEST(ResultsUnlock, WritesTheTwentySixBytesAndTheSavedKeyBeforeTheFirstFrame) {
    SecretsRig r;
    // Checks the expected bytes themselves first, so a slip in the table is not taken for a wrong
    // save file.
    ASSERT_EQ(kResultsBytes.size(), 26u);
    r.f.Create("Results")->AddComponent<GameCompleteManager>();
    r.f.Step();
    EXPECT_EQ(ReadFile(r.SavePath()), kResultsBytes);
    EXPECT_TRUE(
        r.f.LogContains(">>> OYUN BİTTİ VE RESULTS SAHNESİ AÇILDI! BOSS KİLİDİ AÇILIYOR...", LogLevel::Info));
    EXPECT_TRUE(r.f.LogContains(">>> APPDATA JSON SAVE BAŞARILI: " + r.SavePath(), LogLevel::Info));
    EXPECT_TRUE(SavedAsOne(r.f, "BossUnlocked")) << "set and flushed to disk";
}

TEST(ResultsUnlock, WinningAgainRewritesTheSameBytesAndTheDoorThenReplacesThem) {
    SecretsRig r;
    // Something longer was there: the write replaces the whole file.
    std::ofstream(r.SavePath(), std::ios::binary) << std::string(100, 'x');
    auto* results = r.f.Create("Results")->AddComponent<GameCompleteManager>();
    r.f.Step();
    // A direct second call in the same scene. Unlike the door, this writer has no once-only guard
    // to get past.
    results->UnlockBossFight();
    EXPECT_EQ(ReadFile(r.SavePath()), kResultsBytes);

    // The door's centre is 4 units down the camera's line of sight, so the pointer at the screen
    // centre hits it. There is no player in this scene, and so no reach to keep within.
    GameObject* door = r.Box("Hidden Door", {0, 0, 4}, {2, 2, 0.2f});
    door->AddComponent<SecretDoorClickTrigger>();
    // Gives the door a frame of its own before the button goes down.
    r.f.Step();
    r.Click(1);
    // The door's text is 17 bytes and the results text 26, so a write that did not truncate would
    // leave 9 old bytes at the end and fail here.
    EXPECT_EQ(ReadFile(r.SavePath()), kDoorBytes) << "the last writer wins";
}

TEST(ResultsUnlock, AFailedWriteIsLoggedAndTheKeyIsSetAllTheSame) {
    SecretsRig r;
    // Moved after the fixture has opened its preferences in the data folder, so only the save
    // file's path breaks and the key can still reach the disk. The next Fixture sets the path
    // again, so nothing restores it here.
    Paths::userData = r.f.dataDir() + "/no/such/folder";
    auto* results = r.f.Create("Results")->AddComponent<GameCompleteManager>();
    r.f.Step();
    EXPECT_TRUE(r.f.LogContains(">>> AppData save hatası: ", LogLevel::Error));
    EXPECT_FALSE(r.f.LogContains(">>> APPDATA JSON SAVE BAŞARILI"));
    EXPECT_FALSE(std::filesystem::exists(Paths::userData + "/boss_save.json"));
    EXPECT_TRUE(SavedAsOne(r.f, "BossUnlocked"));
    r.f.Step(10); // the screen goes on
    EXPECT_TRUE(results->isActiveAndEnabled());
}

// One hidden door straight ahead, with a warning label wired to it and one frame already run, so a
// test can click at once.
struct DoorRig : SecretsRig {
    GameObject* player = nullptr;
    GameObject* doorGo = nullptr;
    SecretDoorClickTrigger* door = nullptr;
    Text* warning = nullptr;
    /// The door `distance` units in front of the player (who stands where the camera is).
    explicit DoorRig(float distance, bool withPlayer = true) {
        if (withPlayer) {
            player = f.Create("Player");
            player->tag = "Player";
        }
        // `distance` is to the centre of the box. Its near face is 0.1 closer, because the box is
        // 0.2 thick.
        doorGo = Box("Hidden Door", {0, 0, distance}, {2, 2, 0.2f});
        door = doorGo->AddComponent<SecretDoorClickTrigger>();
        GameObject* label = f.Create("Warning");
        warning = label->AddComponent<Text>();
        // Starts hidden, so that finding it active later proves the door switched it on.
        label->SetActive(false);
        door->warningText = warning;
        f.Step();
    }
};

TEST(HiddenDoor, ARightClickWithinReachUnlocksWritesTheNoteAndQuits) {
    DoorRig r(5.0f);
    // 69 characters, six of them two bytes long in UTF-8 (four ı, one ş, one ç), make 75 bytes.
    ASSERT_EQ(kNoteBytes.size(), 75u);
    r.Click(1);
    EXPECT_TRUE(r.door->hasTriggered);
    EXPECT_EQ(ReadFile(r.SavePath()), kDoorBytes);
    EXPECT_EQ(ReadFile(r.NotePath()), kNoteBytes) << "in the parent of the assets folder";
    EXPECT_EQ(r.door->txtFileContent, kNoteBytes) << "the default content";
    EXPECT_TRUE(r.f.LogContains(">>> APPDATA SAVE BAŞARILI: " + r.SavePath(), LogLevel::Info));
    // This names the same file as NotePath(), reached through the assets folder. The folder has to
    // exist for the ../ to resolve, which is why the rig creates it.
    EXPECT_TRUE(r.f.LogContains(">>> METİN BELGESİ BAŞARIYLA OLUŞTURULDU: " + Paths::assets +
                                    "/../BossFight_Bilgi.txt",
                                LogLevel::Info))
        << "the logged path keeps its ../";
    EXPECT_TRUE(r.f.LogContains(">>> BOSS KİLİDİ AÇILDI VE APPDATA'YA SAVE ATILDI! <<<", LogLevel::Info));
    EXPECT_TRUE(r.warning->gameObject().activeSelf());
    EXPECT_EQ(r.warning->text, "BossFight Kilidi Başarıyla Açıldı!");
    EXPECT_TRUE(SavedAsOne(r.f, "BossUnlocked"));
    // Quitting is only a request, so the rig can still be read after the click.
    EXPECT_TRUE(r.f.engine().quitRequested());
}

TEST(HiddenDoor, ReachAndButtonDecide) {
    struct Case {
        float distance;
        int button;
        bool withPlayer;
        bool used;
    };
    // The first two cases pin the limit: 5.0 is in reach and 5.01 is not. The near face of the
    // second is only 4.91 away, so the reach is measured to the door's position and not to the
    // point hit. The next two are close enough but use the wrong button. The last two show that
    // without a player distance does not count, while the button still does.
    for (const Case c :
         {Case{5.0f, 1, true, true}, Case{5.01f, 1, true, false}, Case{2.0f, 0, true, false},
          Case{2.0f, 2, true, false}, Case{60.0f, 1, false, true}, Case{60.0f, 0, false, false}}) {
        // A new rig for each case, because a used door stays used and its save file and key would
        // carry over into the next case.
        DoorRig r(c.distance, c.withPlayer);
        r.Click(c.button);
        const std::string what = "distance " + std::to_string(c.distance) + " button " +
                                 std::to_string(c.button) + (c.withPlayer ? "" : " without a player");
        EXPECT_EQ(r.door->hasTriggered, c.used) << what;
        EXPECT_EQ(std::filesystem::exists(r.SavePath()), c.used) << what;
        EXPECT_EQ(r.f.engine().quitRequested(), c.used) << what;
        EXPECT_EQ(Prefs::GetInt("BossUnlocked"), c.used ? 1 : 0) << what;
    }
}

TEST(HiddenDoor, WorksOncePerScene) {
    DoorRig r(3.0f);
    r.Click(1);
    ASSERT_TRUE(r.door->hasTriggered);
    // With the files and the log cleared, anything found after the next clicks must come from a
    // second use of the door.
    std::filesystem::remove(r.SavePath());
    std::filesystem::remove(r.NotePath());
    r.f.ClearLog();
    r.Click(1);
    r.Click(1);
    EXPECT_FALSE(std::filesystem::exists(r.SavePath()));
    EXPECT_FALSE(std::filesystem::exists(r.NotePath()));
    EXPECT_FALSE(r.f.LogContains(">>> APPDATA SAVE"));
}

TEST(HiddenDoor, TheSceneNamesTheFilesAndMayLeaveOutTheNote) {
    DoorRig r(3.0f);
    // Set after the door has already run a frame, so this also shows that the fields are read at
    // the click and not copied at the start.
    r.door->saveFileName = "other_save.txt";
    r.door->createTxtFile = false;
    r.Click(1);
    EXPECT_EQ(ReadFile(r.f.dataDir() + "/other_save.txt"), kDoorBytes);
    EXPECT_FALSE(std::filesystem::exists(r.SavePath()));
    EXPECT_FALSE(std::filesystem::exists(r.NotePath()));
    EXPECT_FALSE(r.f.LogContains("METİN BELGESİ"));
}

TEST(HiddenDoor, FailedWritesAreLoggedAndTheDoorStillUnlocksAndQuits) {
    DoorRig r(3.0f);
    // Both folders are moved after the rig is built, which works because the door looks the paths
    // up when it is clicked.
    Paths::userData = r.f.dataDir() + "/missing";
    Paths::assets = r.f.dataDir() + "/gone/assets"; // its parent does not exist either
    r.Click(1);
    EXPECT_TRUE(r.f.LogContains(">>> AppData save hatası: ", LogLevel::Error));
    EXPECT_TRUE(r.f.LogContains(">>> Metin belgesi hatası: ", LogLevel::Error));
    // Both success lines contain this text (BAŞARILI and BAŞARIYLA), so one check rules out both.
    EXPECT_FALSE(r.f.LogContains("BAŞARI"));
    EXPECT_TRUE(SavedAsOne(r.f, "BossUnlocked"));
    EXPECT_TRUE(r.warning->gameObject().activeSelf());
    EXPECT_TRUE(r.f.engine().quitRequested());
}

} // namespace

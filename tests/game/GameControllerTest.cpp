/*
 * Drives the game controller through a whole run: the notebook counts that start the hunt and the
 * finale, the learning game, the exits, the catch, the pause and the cursor. The tests call the
 * controller directly or press fixture keys, then step frames of a sixtieth of a second and read
 * the result from the scene objects. Prefs that the controller reads at start must be stored
 * before the first Step. Time scale, ambient light and prefs are global, so tests that turn the
 * light red reset it at the end.
 */
#include "PlayScene.h"

#include "src/game/NotebookLink.h"
#include "src/game/TeacherLink.h"
#include "src/game/TitlePopupLink.h"

#include "engine/app/Prefs.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"

#include <gtest/gtest.h>

using namespace engine;
using gametest::PlayScene;

namespace {

// A play scene with the teachers, tutors, characters and music that the change of phase switches
// on and off. The constructor already runs one frame, so the controller has started by the time a
// test gets the scene, and prefs stored afterwards can only affect what the controller reads
// later.
struct PhaseScene : PlayScene {
    GameObject* morvo;
    GameObject* morvo2;
    GameObject* tutor;
    GameObject* tutor2;
    std::vector<GameObject*> characters;
    AudioSource* schoolMusic;
    AudioSource* learnMusic;

    explicit PhaseScene(const std::string& name = "TestSchool") : PlayScene(name) {
        morvo = Hidden("Morvo");
        morvo->AddComponent<MeshRenderer>();
        morvo2 = Hidden("Morvo2");
        tutor = f.Create("Tutor");
        tutor2 = f.Create("Tutor2");
        // The order matters: the controller's fields below take these objects by index, 0 for the
        // principal up to 5 for the first prize.
        for (const char* n : {"Principal", "Crafters", "Playtime", "Sweep", "Bully", "Prize"})
            characters.push_back(Hidden(n));
        schoolMusic = Music("SchoolMusic");
        learnMusic = Music("LearnMusic");
        gc->morvo = morvo;
        gc->morvo2 = morvo2;
        gc->morvoTutor = tutor;
        gc->morvoTutor2 = tutor2;
        gc->principal = characters[0];
        gc->crafters = characters[1];
        gc->playtime = characters[2];
        gc->gottaSweep = characters[3];
        gc->bully = characters[4];
        gc->firstPrize = characters[5];
        gc->schoolMusic = schoolMusic;
        gc->learnMusic = learnMusic;
        gc->aud_noteSound = gametest::Clip("note");
        gc->aud_Hang = gametest::Clip("hang");
        f.Step();
    }
};

} // namespace

// The School scene forces the normal style. The stored "glitch" must be replaced both in the
// controller and in the store, or the next reader of the pref would still get the old style. With
// no mode stored, the mode reads as "story".
TEST(GameController, StartReadsModeForcesStyleAndLocksTheCursor) {
    Prefs::SetString("CurrentStyle", "glitch");
    PlayScene s("School");
    s.f.Step();
    EXPECT_EQ(s.gc->sceneName, "School");
    EXPECT_EQ(s.gc->mode, "story");
    EXPECT_EQ(s.gc->style, "normal");
    EXPECT_EQ(Prefs::GetString("CurrentStyle"), "normal");
    EXPECT_TRUE(s.gc->mouseLocked);
    EXPECT_TRUE(s.reticle->activeSelf());
    EXPECT_EQ(Cursor::lockState, CursorLockMode::Locked);
    EXPECT_FALSE(Cursor::visible);
    EXPECT_FLOAT_EQ(s.gc->GameOverDelay(), 0.5f);
    EXPECT_EQ(s.gc->audioDevice.get(), s.gc->GetComponent<AudioSource>());
}

TEST(GameController, StyleComesFromTheStoreOutsideSchoolAndStory) {
    struct Case {
        const char* scene;
        const char* mode; // null: key absent
        const char* storedStyle;
        const char* expected;
    };
    // The stored style counts only when the scene is not School and the mode is not story. The
    // first row passes both conditions and keeps "glitch", the next two fail one each, and the
    // last passes both but has nothing stored, so it falls back to "normal".
    const Case cases[] = {
        {"Other", "sakin", "glitch", "glitch"},
        {"Other", nullptr, "glitch", "normal"}, // absent mode reads as "story"
        {"School", "sakin", "glitch", "normal"},
        {"Other", "boss", nullptr, "normal"},
    };
    for (const Case& c : cases) {
        PlayScene s(c.scene);
        // Both keys are cleared first, so that a null in the table really means an absent key when
        // the controller starts in the Step below.
        Prefs::DeleteKey("CurrentMode");
        Prefs::DeleteKey("CurrentStyle");
        if (c.mode) Prefs::SetString("CurrentMode", c.mode);
        if (c.storedStyle) Prefs::SetString("CurrentStyle", c.storedStyle);
        s.f.Step();
        EXPECT_EQ(s.gc->style, c.expected) << c.scene << " " << (c.mode ? c.mode : "(absent)");
    }
}

TEST(GameController, CounterShowsTheCountBeforeTheFirstFrame) {
    PlayScene s;
    s.f.Step();
    EXPECT_EQ(s.counter->text, "0/16 TirvBooks");
    // No frame passes between this call and the check, so the label must be rewritten inside
    // CollectNotebook and not by a later Update.
    s.gc->CollectNotebook();
    EXPECT_EQ(s.counter->text, "1/16 TirvBooks");
}

// Checks the order of events inside one CollectNotebook call. The probes run at the moment each
// teacher is enabled and record what the controller has done by then: phase and counter text
// first, then morvo, then the notebook sound, then morvo2.
TEST(GameController, ThirdNotebookStartsTheHuntInsideTheCountUpdateBeforeItsSound) {
    PhaseScene s;
    AudioSource* device = s.gc->audioDevice.get();
    ASSERT_NE(device, nullptr);
    // Each sound flag starts at the value that fails the test, so a probe that is not called
    // cannot pass by accident.
    bool morvoSawPhase = false, morvoHeardNote = true;
    bool morvo2HeardNote = false;
    std::string counterAtHunt;
    auto* p1 = s.morvo->AddComponent<gametest::EnableProbe>();
    p1->onEnable = [&] {
        morvoSawPhase = s.gc->spoopMode && s.gc->notebooks() == 3;
        morvoHeardNote = device->isPlaying();
        counterAtHunt = s.counter->text;
    };
    auto* p2 = s.morvo2->AddComponent<gametest::EnableProbe>();
    p2->onEnable = [&] { morvo2HeardNote = device->isPlaying(); };

    s.gc->CollectNotebook();
    s.gc->CollectNotebook();
    EXPECT_FALSE(s.gc->spoopMode);
    EXPECT_FALSE(s.morvo->activeSelf());
    EXPECT_TRUE(s.schoolMusic->isPlaying());
    // Ninety frames are 1.5 seconds. If an earlier note were still playing, the morvo probe would
    // hear it and could not tell whether the third note had started.
    s.f.Step(90); // let the note sounds end

    s.gc->CollectNotebook();
    EXPECT_TRUE(morvoSawPhase);
    EXPECT_FALSE(morvoHeardNote) << "the hunt must start before the notebook sound";
    EXPECT_TRUE(morvo2HeardNote) << "morvo2 comes after the notebook sound";
    EXPECT_EQ(counterAtHunt, "3/16 TirvBooks");
    EXPECT_TRUE(s.gc->spoopMode);
    EXPECT_FALSE(s.gc->finaleMode);
    EXPECT_TRUE(s.morvo->activeSelf());
    EXPECT_TRUE(s.morvo2->activeSelf());
    EXPECT_FALSE(s.tutor->activeSelf());
    EXPECT_FALSE(s.tutor2->activeSelf());
    for (GameObject* c : s.characters) EXPECT_TRUE(c->activeSelf()) << c->name;
    EXPECT_FALSE(s.schoolMusic->isPlaying());
    EXPECT_FALSE(s.learnMusic->isPlaying());
    // The hunt also makes the teacher's material glow, with a red of 2, above the usual range of 0
    // to 1.
    Material* m = s.morvo->GetComponent<MeshRenderer>()->material();
    EXPECT_TRUE(m->emission);
    EXPECT_EQ(m->emissionColor, Color(2, 0, 0, 2));
    EXPECT_TRUE(s.f.LogContains("3. Defter Alındı!"));
}

// The exits are lowered once, when the hunt starts at 3, and raised at 16 and again at 17. The
// raise therefore hangs on a count of at least 16, while the hunt's own events hang on exactly 3.
TEST(GameController, SixteenRaisesTheFinaleAndEveryLaterCountAgain) {
    PhaseScene s;
    AudioSource* chase = s.Music("Chase");
    s.gc->chaseAudioSource = chase;
    std::vector<gametest::EntranceProbe*> exits;
    for (int i = 0; i < 2; ++i) {
        exits.push_back(s.f.Create("Exit")->AddComponent<gametest::EntranceProbe>());
        s.gc->entrances.push_back(exits.back());
    }
    s.gc->entrances.emplace_back(); // an unset entry is skipped
    for (int i = 0; i < 15; ++i) s.gc->CollectNotebook();
    for (auto* e : exits) EXPECT_EQ(std::make_pair(e->lowered, e->raised), std::make_pair(1, 0)) << "hunt";
    // Started by hand so that the next notebook, the sixteenth, has a playing chase to stop.
    chase->Play();
    EXPECT_FALSE(s.gc->finaleMode);
    s.gc->CollectNotebook();
    EXPECT_EQ(s.gc->notebooks(), 16);
    EXPECT_TRUE(s.gc->finaleMode);
    EXPECT_FALSE(chase->isPlaying());
    for (auto* e : exits) EXPECT_EQ(std::make_pair(e->lowered, e->raised), std::make_pair(1, 1)) << "finale";
    // The third-notebook events come only at exactly 3: morvo2 switched off stays off.
    s.morvo2->SetActive(false);
    s.gc->CollectNotebook();
    EXPECT_EQ(s.gc->notebooks(), 17);
    EXPECT_TRUE(s.gc->finaleMode);
    EXPECT_FALSE(s.morvo2->activeSelf());
    for (auto* e : exits) EXPECT_EQ(e->raised, 2) << "every later count lifts the exits again";
}

// The zoom must follow real time, because a learning game keeps the time scale at 0 and scaled
// time would freeze it. After one of its two seconds the view is 60 + 35 / 2 = 77.5, and the red
// of the light is halfway from 0.2 to 0.8, which is 0.5.
TEST(GameController, RedZoomRunsTwoSecondsOfRealTimeWhileTimeIsStopped) {
    PhaseScene s;
    RenderSettings::ambientLight = Color(0.2f, 0.2f, 0.2f, 1);
    s.camera->fieldOfView = 60;
    s.gc->ActivateLearningGame(); // holds the time scale at 0 every frame
    s.f.Step();
    ASSERT_EQ(Time::timeScale, 0.0f);
    s.gc->CollectNotebook();
    s.gc->CollectNotebook();
    s.gc->CollectNotebook();
    s.f.StepSeconds(1.0);
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_NEAR(s.camera->fieldOfView, 77.5f, 1.5f);
    EXPECT_NEAR(RenderSettings::ambientLight.r, 0.5f, 0.03f);
    // This makes 2.1 seconds in all, just past the end, so view and light must have landed exactly
    // on their final values.
    s.f.StepSeconds(1.1);
    EXPECT_FLOAT_EQ(s.camera->fieldOfView, 95.0f);
    EXPECT_EQ(RenderSettings::ambientLight, Color(0.8f, 0.2f, 0.2f, 1));
    s.camera->fieldOfView = 70; // the routine is over and no longer writes
    s.f.Step(5);
    EXPECT_FLOAT_EQ(s.camera->fieldOfView, 70.0f);
    RenderSettings::Reset();
}

// A free run normally hides both tutors and keeps the school music silent at start, but the Secret
// scene is exempt from this and also has a game-over delay of 0 instead of 0.5.
TEST(GameController, FreeRunStartUpSendsTheTutorsAwayAndSilencesTheSchool) {
    for (const char* scene : {"TestSchool", "Secret"}) {
        PlayScene s(scene);
        Prefs::SetInt("FreeRun", 1);
        GameObject* tutor = s.f.Create("Tutor");
        GameObject* tutor2 = s.f.Create("Tutor2");
        AudioSource* music = s.Music("SchoolMusic");
        GameObject* morvo = s.Hidden("Morvo");
        s.gc->morvoTutor = tutor;
        s.gc->morvoTutor2 = tutor2;
        s.gc->schoolMusic = music;
        s.gc->morvo = morvo;
        s.f.Step();
        const bool secret = std::string(scene) == "Secret";
        EXPECT_EQ(tutor->activeSelf(), secret) << scene;
        EXPECT_EQ(tutor2->activeSelf(), secret) << scene;
        EXPECT_EQ(music->isPlaying(), secret) << scene;
        EXPECT_FLOAT_EQ(s.gc->GameOverDelay(), secret ? 0.0f : 0.5f);
        // No hunting teacher and no rewards in a free run.
        s.gc->ActivateSpoopMode();
        // The phase flag still goes up although the teacher stays hidden, so in a free run
        // spoopMode does not tell whether morvo is active. This holds in the Secret scene too.
        EXPECT_TRUE(s.gc->spoopMode);
        EXPECT_FALSE(morvo->activeSelf()) << scene;
    }
}

namespace {
/// Records what the controller asks of the teacher.
class RecordingTeacher : public TeacherLink {
public:
    // The values in the order they arrived, so a test can check both how often the teacher was
    // angered and by how much.
    std::vector<float> anger;
    void GetAngry(float value) override { anger.push_back(value); }
    void Hear(const Vector3&, float) override {}
};
/// Counts its showings.
class CountingPopup : public TitlePopupLink {
public:
    int shown = 0;
    void ShowVortelakPopup() override { ++shown; }
};
} // namespace

// The pref is stored before the first frame and the flags are read right after it, so the
// controller must mark the notebooks at start. The round with 0 shows that an ordinary run leaves
// them alone.
TEST(GameController, FreeRunSetsNoMathOnEveryNotebookActiveOrNot) {
    for (int freeRun : {0, 1}) {
        PlayScene s;
        Prefs::SetInt("FreeRun", freeRun);
        auto* shown = s.f.Create("Notebook 1")->AddComponent<NotebookLink>();
        auto* hidden = s.Hidden("Notebook 2")->AddComponent<NotebookLink>();
        s.f.Step();
        EXPECT_EQ(shown->noMath, freeRun == 1);
        EXPECT_EQ(hidden->noMath, freeRun == 1) << "inactive notebooks count too";
    }
}

// Two notebooks give two showings on each linked pop-up, so the pop-ups come with every count and
// not just once. The empty slot between them must not stop the third.
TEST(GameController, EveryNotebookShowsEachPopUpThatIsSet) {
    PlayScene s;
    auto* first = s.f.Create("Popup")->AddComponent<CountingPopup>();
    auto* third = s.f.Create("Popup3")->AddComponent<CountingPopup>();
    s.gc->popupAnim = first;
    s.gc->popupAnim3 = third; // the second is left empty: its step is skipped
    s.f.Step();
    s.gc->CollectNotebook();
    s.gc->CollectNotebook();
    EXPECT_EQ(first->shown, 2);
    EXPECT_EQ(third->shown, 2);
}

TEST(GameController, GetAngryStartsTheHuntThenAngersTheTeacher) {
    PlayScene s;
    // The teacher is in the scene but not yet linked. The first GetAngry must start the hunt and
    // still not reach it, which shows that the controller uses its own link and does not search
    // for a teacher.
    auto* teacher = s.f.Create("Morvo")->AddComponent<RecordingTeacher>();
    s.f.Step();
    s.gc->GetAngry(1.5f);
    EXPECT_TRUE(s.gc->spoopMode);
    EXPECT_EQ(teacher->anger, std::vector<float>{}) << "no teacher set: the anger step is skipped";
    s.gc->morvoScrpt = teacher;
    // A negative value is passed on unchanged, so the call can also calm the teacher.
    s.gc->GetAngry(-1);
    EXPECT_EQ(teacher->anger, std::vector<float>{-1.0f});
}

// Closing the learning game pays out by the current count. After one notebook it shows the quarter
// and refills stamina from 10 to 100, after two it brings the tutor back with his voice line, and
// after three the hunt has sent the tutor away and nothing brings him back.
TEST(GameController, CalmRewardsAfterTheFirstAndSecondNotebook) {
    PhaseScene s;
    GameObject* quarter = s.Hidden("Quarter");
    s.gc->quarter = quarter;
    AudioSource* tutorVoice = s.tutor->AddComponent<AudioSource>();
    s.gc->tutorMorvo = tutorVoice;
    s.gc->aud_Prize = gametest::Clip("prize");
    // Hidden by hand, so that the tutor seen after the second notebook can only have been switched
    // on by the reward.
    s.tutor->SetActive(false);
    s.player->stamina = 10;
    s.gc->CollectNotebook();
    s.gc->ActivateLearningGame();
    EXPECT_TRUE(s.gc->isLearningActive());
    EXPECT_FALSE(s.gc->mouseLocked);
    GameObject* learning = s.f.Create("Learning");
    // The object passed in is destroyed and is gone from the scene after the next frame. The later
    // calls pass null, which is accepted and skips only that step.
    s.gc->DeactivateLearningGame(learning);
    EXPECT_FALSE(s.gc->isLearningActive());
    EXPECT_TRUE(s.gc->mouseLocked);
    EXPECT_TRUE(quarter->activeSelf());
    EXPECT_FLOAT_EQ(s.player->stamina, 100.0f);
    s.f.Step();
    EXPECT_EQ(s.f.Find("Learning"), nullptr);
    s.gc->CollectNotebook();
    s.gc->DeactivateLearningGame(nullptr);
    EXPECT_TRUE(s.tutor->activeSelf());
    EXPECT_TRUE(tutorVoice->isPlaying());
    s.gc->CollectNotebook();
    s.gc->DeactivateLearningGame(nullptr);
    EXPECT_FALSE(s.tutor->activeSelf());
}

TEST(GameController, SixteenthLearningGameStartsTheEscapeMusicVariant) {
    for (int freeRun : {0, 1}) {
        PhaseScene s;
        // Stored after the controller has started, so the free-run pref must be read again when
        // the learning game closes. Its value then picks the clip: variant 0 for a normal run,
        // variant 1 for a free run.
        Prefs::SetInt("FreeRun", freeRun);
        AudioSource* escape = s.Music("Escape");
        escape->clip = nullptr;
        s.gc->escapeMusic = escape;
        s.gc->escapeVariants = {gametest::Clip("escape0", 5), gametest::Clip("escape1", 5)};
        s.gc->aud_AllNotebooks = gametest::Clip("all");
        for (int i = 0; i < 16; ++i) s.gc->CollectNotebook();
        // Two seconds let the notebook sounds end, so the device can only be playing afterwards
        // because of the all-notebooks line.
        s.f.Step(120);
        s.gc->DeactivateLearningGame(nullptr);
        EXPECT_EQ(escape->clip, s.gc->escapeVariants[static_cast<size_t>(freeRun)]);
        EXPECT_TRUE(escape->loop);
        EXPECT_TRUE(escape->isPlaying());
        EXPECT_EQ(s.gc->audioDevice->isPlaying(), freeRun == 0)
            << "the all-notebooks line only in a normal run";
    }
}

// Each exit lowers the music's pitch by 0.12, from 1 down to 0.52 at the fourth. The first three
// play the switch sound, while the fourth stays silent and records the win.
TEST(GameController, ExitsCountToTheWinWithTheLastOneSilent) {
    PlayScene s;
    AudioSource* escape = s.Music("Escape");
    escape->Play();
    s.gc->escapeMusic = escape;
    s.gc->aud_Switch = gametest::Clip("switch", 0.5f);
    for (int i = 0; i < 4; ++i)
        s.gc->entrances.push_back(s.f.Create("Exit")->AddComponent<gametest::EntranceProbe>());
    s.f.Step();
    AudioSource* device = s.gc->audioDevice.get();
    for (int exit = 1; exit <= 4; ++exit) {
        // One second outlasts the half-second switch clip. Otherwise the sound of the exit before
        // would hide whether this one played its own.
        s.f.Step(60); // the switch sound is over
        ASSERT_FALSE(device->isPlaying());
        s.gc->ExitReached();
        EXPECT_EQ(s.gc->exitsReached, exit);
        EXPECT_EQ(device->isPlaying(), exit < 4) << "exit " << exit;
        EXPECT_NEAR(escape->pitch, 1.0f - 0.12f * exit, 1e-5f);
        EXPECT_EQ(Prefs::GetInt("GameBeaten"), exit == 4 ? 1 : 0) << "exit " << exit;
    }
    // Saved at once: a fresh read of the file has it.
    const std::string path = Prefs::path();
    // Drops the values held in memory and opens the same file again, so the win is found only if
    // it was written to disk.
    Prefs::ResetForTests();
    Prefs::Open(path);
    EXPECT_EQ(Prefs::GetInt("GameBeaten"), 1);
}

// With no entrances listed, reaching exits still counts up, but the win must not be recorded.
// HasKey is used because GetInt could not tell a stored 0 from an absent key.
TEST(GameController, ExitsWithoutEntrancesNeverRecordTheWin) {
    PlayScene s;
    s.f.Step();
    for (int i = 0; i < 3; ++i) s.gc->ExitReached();
    EXPECT_EQ(s.gc->exitsReached, 3);
    EXPECT_FALSE(Prefs::HasKey("GameBeaten"));
}

TEST(GameController, GameOverCountdownClosesTheViewAndLoadsGameOverAfterOneRealSecond) {
    PlayScene s;
    s.gc->aud_buzz = {gametest::Clip("buzz", 0.2f)};
    s.f.Step();
    s.player->gameOver = true;
    s.f.Step();
    EXPECT_EQ(Time::timeScale, 0.0f);
    // The far plane closes from 200 to 0 over one real second, while the time scale is 0. One
    // frame takes off 200 / 60, about 3.33, and thirty frames leave 100.
    EXPECT_NEAR(s.camera->farClipPlane, 200.0f - 200.0f / 60.0f, 0.01f);
    EXPECT_TRUE(s.gc->audioDevice->isPlaying());
    s.f.Step(29); // half a second in
    EXPECT_NEAR(s.camera->farClipPlane, 100.0f, 0.5f);
    EXPECT_EQ(ActiveSceneName(), "TestSchool");
    s.f.Step(27);
    EXPECT_EQ(ActiveSceneName(), "TestSchool") << "still counting at 0.95 s";
    // This is frame 63 since the catch, or 1.05 seconds, so the scene has changed and the time
    // scale must be back at 1, or the next scene would start frozen.
    s.f.Step(6);
    EXPECT_EQ(ActiveSceneName(), "GameOver");
    EXPECT_EQ(Time::timeScale, 1.0f);
}

// The delay is 0 here, so the far plane is closed on the very first frame after the catch, and one
// more frame brings the game-over scene.
TEST(GameController, CatchInSecretLoadsGameOverAtOnce) {
    PlayScene s("Secret");
    s.f.Step();
    s.player->gameOver = true;
    s.f.Step();
    EXPECT_EQ(s.camera->farClipPlane, 0.0f) << "closed, never behind the eye";
    s.f.Step();
    EXPECT_EQ(ActiveSceneName(), "GameOver");
}

TEST(GameController, MissingGameOverSceneIsAskedForOnlyOnce) {
    PlayScene s("Secret", false);
    s.f.HideScene("GameOver");
    s.f.Step();
    s.player->gameOver = true;
    // The player stays caught for thirty frames while the scene cannot be loaded. A single error
    // in the log shows that the request is not repeated every frame.
    s.f.Step(30);
    EXPECT_EQ(s.f.CountLog(LogLevel::Error), 1);
    EXPECT_EQ(ActiveSceneName(), "Secret");
}

// The reach includes its limit: at 3.5 the player is run over, at 3.6 not. In this scene the car
// sits in the controller's morvo2 field, and one frame is enough for the check.
TEST(GameController, CarRunsThePlayerOverWithinReach) {
    for (float distance : {3.5f, 3.6f}) {
        PlayScene s("IkiKahredenAraba");
        GameObject* car = s.f.Create("Car");
        car->transform().SetPosition(s.player->transform().position() + Vector3(distance, 0, 0));
        s.gc->morvo2 = car;
        s.f.Step();
        EXPECT_EQ(s.player->gameOver, distance <= 3.5f) << distance;
        EXPECT_EQ(s.f.LogContains("Araba oyuncuyu ezdi, Game Over!"), distance <= 3.5f);
    }
}

TEST(GameController, StaminaWarningFollowsTheSignOfStamina) {
    PlayScene s;
    s.f.Step();
    struct Step {
        float stamina;
        bool expected;
    };
    // Zero keeps whatever the warning was: it stays on after -5 and stays off after 1. Only a
    // value below zero switches it on and only one above zero switches it off, so the order of
    // these steps matters.
    const Step steps[] = {{-5, true}, {0, true}, {1, false}, {0, false}, {-1, true}};
    for (const Step& st : steps) {
        s.player->stamina = st.stamina;
        s.gc->Update(); // the check itself, without the player's own frame moving stamina
        EXPECT_EQ(s.warning->activeSelf(), st.expected) << st.stamina;
    }
}

// The same button pauses and resumes, and the second press must undo all of the first: time scale,
// menu, sound and cursor lock. The music has to be playing beforehand, so that its return shows a
// resume.
TEST(GameController, PauseHoldsTimeAndSoundAndFreesTheCursor) {
    PlayScene s;
    AudioSource* music = s.Music("Music");
    s.f.Step();
    music->Play();
    s.PressButton("Pause");
    EXPECT_TRUE(s.gc->isPaused());
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_TRUE(s.pauseMenu->activeSelf());
    EXPECT_FALSE(music->isPlaying());
    EXPECT_FALSE(s.gc->mouseLocked);
    EXPECT_EQ(Cursor::lockState, CursorLockMode::None);
    s.PressButton("Pause");
    EXPECT_FALSE(s.gc->isPaused());
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_FALSE(s.pauseMenu->activeSelf());
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(s.gc->mouseLocked);
}

TEST(GameController, PauseInSecretLeavesTheSoundPlaying) {
    PlayScene s("Secret");
    AudioSource* music = s.Music("Music");
    s.f.Step();
    music->Play();
    s.gc->PauseGame();
    EXPECT_TRUE(s.gc->isPaused());
    EXPECT_TRUE(music->isPlaying());
}

TEST(GameController, YAndNWorkOnlyWhilePaused) {
    PlayScene s;
    s.f.Step();
    // Neither key may do anything during play, so the scene and the pause state are checked after
    // both. Once paused, n resumes the run and y leaves for the main menu.
    s.PressKey("n");
    s.PressKey("y");
    EXPECT_EQ(ActiveSceneName(), "TestSchool");
    EXPECT_FALSE(s.gc->isPaused());

    s.PressButton("Pause");
    s.PressKey("n");
    EXPECT_FALSE(s.gc->isPaused());
    EXPECT_EQ(Time::timeScale, 1.0f);

    s.PressButton("Pause");
    s.f.input().Hold("y");
    s.f.Step(2);
    EXPECT_EQ(ActiveSceneName(), "MainMenu");
}

TEST(GameController, PauseIsIgnoredWhileLearningOrCaught) {
    {
        PlayScene s;
        s.f.Step();
        s.gc->ActivateLearningGame();
        s.PressButton("Pause");
        EXPECT_FALSE(s.gc->isPaused());
        // The direct call is refused as well as the button, so the guard sits in PauseGame and
        // also covers callers that bypass the input.
        s.gc->PauseGame();
        EXPECT_FALSE(s.gc->isPaused());
        EXPECT_EQ(Time::timeScale, 0.0f) << "a learning game holds time";
    }
    {
        PlayScene s;
        s.f.Step();
        s.player->gameOver = true;
        s.PressButton("Pause");
        EXPECT_FALSE(s.gc->isPaused());
    }
}

// Closing the learning game locks the cursor again by itself. Without a cursor controller,
// UnlockMouse still hides the reticle, but LockMouse changes nothing, so both the lock flag and
// the reticle stay off.
TEST(GameController, LockMouseNeedsACursorControllerAndNoLearningGame) {
    PlayScene s;
    s.f.Step();
    s.gc->ActivateLearningGame();
    s.gc->LockMouse();
    EXPECT_FALSE(s.gc->mouseLocked);
    s.gc->DeactivateLearningGame(nullptr);
    EXPECT_TRUE(s.gc->mouseLocked);
    s.gc->cursorController = nullptr;
    s.gc->UnlockMouse();
    EXPECT_FALSE(s.reticle->activeSelf());
    s.gc->LockMouse();
    EXPECT_FALSE(s.gc->mouseLocked);
    EXPECT_FALSE(s.reticle->activeSelf());
}

TEST(GameController, ThirdNotebookRevealsTheSecretKeyOnceTheGameIsBeaten) {
    for (int beaten : {0, 1}) {
        PhaseScene s;
        // Stored after the controller's start, so the pref must be read when the third notebook is
        // collected.
        Prefs::SetInt("GameBeaten", beaten);
        GameObject* key = s.f.Create("SecretKey");
        auto* box = key->AddComponent<BoxCollider>();
        box->SetEnabled(false);
        GameObject* child = s.f.Create("Picture", &key->transform());
        child->SetActive(false);
        // The renderer is disabled on a child that is itself inactive, so the reveal must also
        // reach renderers under inactive children.
        auto* mesh = child->AddComponent<MeshRenderer>();
        mesh->SetEnabled(false);
        s.gc->secretKey = key;
        // The key is hidden at start; the controller started in the constructor's frame.
        key->SetActive(false);
        for (int i = 0; i < 3; ++i) s.gc->CollectNotebook();
        EXPECT_EQ(key->activeSelf(), beaten == 1);
        EXPECT_EQ(mesh->enabled(), beaten == 1);
        EXPECT_EQ(box->enabled(), beaten == 1);
    }
}

TEST(GameController, SmallOperations) {
    PhaseScene s;
    s.player->walkSpeed = 10;
    s.player->runSpeed = 16;
    s.gc->PlayerIncrease(2.5f);
    EXPECT_FLOAT_EQ(s.player->walkSpeed, 12.5f);
    EXPECT_FLOAT_EQ(s.player->runSpeed, 18.5f);
    s.characters[1]->SetActive(true);
    s.gc->crafters = s.characters[1];
    s.gc->DespawnCrafters();
    EXPECT_FALSE(s.characters[1]->activeSelf());
    s.gc->Fliparoo();
    EXPECT_FLOAT_EQ(s.player->height, 6.0f);
    AudioSource* chase = s.Music("Chase");
    chase->clip = nullptr;
    s.gc->chaseAudioSource = chase;
    s.gc->chaseMusicClip = gametest::Clip("chase", 3);
    s.gc->StartCustomChaseMusic();
    EXPECT_TRUE(chase->isPlaying());
    EXPECT_TRUE(chase->loop);
    EXPECT_EQ(chase->clip, s.gc->chaseMusicClip);
    // The hunt starts here with no notebook collected, so the teacher's appearance depends on the
    // phase and not on the count.
    s.gc->GetAngry(1);
    EXPECT_TRUE(s.gc->spoopMode);
    EXPECT_TRUE(s.morvo->activeSelf());
}

// The Null's dialogue on the headless fixture: letters typed on game time (a Turkish letter as one),
// the typing sound for every character but a space, the keys that complete and then advance a line,
// the end step (and its repeats), an empty dialogue, and the Null's arrival in the glitch style joined
// to the teacher's ActivateNull.
#include "TeacherRig.h"

#include "engine/app/Prefs.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/ui/Text.h"
#include "src/characters/NullDialogue.h"
#include "src/characters/NullEncounterScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 64.0; // exact in binary: one letter per frame below

vtest::FixtureOptions Frames() {
    vtest::FixtureOptions o;
    o.frameTime = kFrame;
    return o;
}

/// A dialogue whose letters come one per frame, with a typing sound shorter than a frame, so that the
/// source sounds after a frame exactly when that frame typed a sounding character.
struct DialogueRig {
    vtest::Fixture f{Frames()};
    GameObject* go = nullptr;
    GameObject* bubble = nullptr;
    GameObject* prompt = nullptr;
    Text* text = nullptr;
    AudioSource* audio = nullptr;
    NullDialogue* dialogue = nullptr;
    int ends = 0;

    explicit DialogueRig(std::vector<std::string> lines) {
        Time::timeScale = 1;
        f.engine().BeginBuild();
        go = f.Create("Null Dialogue");
        bubble = f.Create("Bubble", &go->transform());
        text = f.Create("Text", &bubble->transform())->AddComponent<Text>();
        prompt = f.Create("Prompt", &bubble->transform());
        audio = go->AddComponent<AudioSource>();
        audio->playOnAwake = false;
        dialogue = go->AddComponent<NullDialogue>();
        dialogue->bubblePanel = bubble;
        dialogue->dialogueText = text;
        dialogue->pressEnterPrompt = prompt;
        dialogue->audioSource = audio;
        dialogue->typeSound = AudioClip::Create("type", std::vector<float>(200, 0.1f), 1, 44100);
        dialogue->letterDelay = static_cast<float>(kFrame);
        dialogue->lines = std::move(lines);
        dialogue->onDialogueEnd.AddListener([this] { ++ends; });
        f.engine().EndBuild();
    }
    ~DialogueRig() { Time::timeScale = 1; }

    /// `key` down for one frame, then up for one.
    void Press(const std::string& key) {
        f.input().Hold(key);
        f.Step();
        f.input().Release(key);
        f.Step();
    }
    /// Frames until the current line is complete (at most `limit`).
    void TypeOut(int limit = 400) {
        for (int i = 0; i < limit && !dialogue->lineFinished; ++i) f.Step();
    }
};

TEST(NullDialogue, TypesEachLetterOnGameTimeWithTheTurkishLettersWhole) {
    DialogueRig r({"Bir şey"});
    // The first letter goes in as the dialogue starts, before its first wait.
    r.f.Step();
    EXPECT_EQ(r.text->text, "B");
    EXPECT_TRUE(r.dialogue->isTyping);
    EXPECT_FALSE(r.dialogue->lineFinished);
    EXPECT_FALSE(r.prompt->activeSelf()) << "no prompt while typing";
    std::vector<std::string> seen{r.text->text};
    while (!r.dialogue->lineFinished && seen.size() < 50) {
        r.f.Step();
        if (r.text->text != seen.back()) seen.push_back(r.text->text);
    }
    const std::vector<std::string> want = {"B", "Bi", "Bir", "Bir ", "Bir ş", "Bir şe", "Bir şey"};
    EXPECT_EQ(seen, want) << "\"ş\" is one character: never half of its two bytes";
    EXPECT_FALSE(r.dialogue->isTyping);
    EXPECT_TRUE(r.prompt->activeSelf()) << "the prompt shows once the line is complete";
}

TEST(NullDialogue, EveryCharacterButASpaceMakesTheTypingSound) {
    DialogueRig r({"Ha, ha! ı?"});
    size_t typed = 0;
    std::vector<bool> sounded, wanted;
    for (int i = 0; i < 100 && !r.dialogue->lineFinished; ++i) {
        r.f.Step();
        const std::string now = r.text->text;
        if (now.size() == typed) {
            EXPECT_FALSE(r.audio->isPlaying()) << "a frame that typed nothing is silent";
            continue;
        }
        wanted.push_back(now.substr(typed) != " ");
        sounded.push_back(r.audio->isPlaying());
        typed = now.size();
    }
    EXPECT_EQ(r.text->text, "Ha, ha! ı?");
    EXPECT_EQ(sounded, wanted) << "punctuation and 'ı' sound, the two spaces do not";
}

TEST(NullDialogue, TypingHoldsWhileTheTimeScaleIsZero) {
    DialogueRig r({"abcdef"});
    r.f.Step(2);
    const std::string before = r.text->text;
    Time::timeScale = 0;
    r.f.Step(20);
    EXPECT_EQ(r.text->text, before);
    EXPECT_TRUE(r.dialogue->isTyping);
    Time::timeScale = 1;
    r.TypeOut();
    EXPECT_EQ(r.text->text, "abcdef");
}

TEST(NullDialogue, AKeyCompletesTheLineAndOnlyASecondOneMovesOn) {
    for (const char* key : {"return", "keypad enter", "space"}) {
        DialogueRig r({"Beni unuttun mu?", "Bu oyun artık benim."});
        r.f.Step(3);
        r.Press(key);
        EXPECT_EQ(r.text->text, "Beni unuttun mu?") << key << ": the whole line at once";
        EXPECT_FALSE(r.dialogue->isTyping) << key;
        EXPECT_TRUE(r.dialogue->lineFinished) << key;
        EXPECT_TRUE(r.prompt->activeSelf()) << key;
        r.f.Step(30);
        EXPECT_EQ(r.text->text, "Beni unuttun mu?") << key << ": the stopped typing does not go on";
        EXPECT_EQ(r.dialogue->currentLineIndex, 0) << key;
        r.Press(key);
        EXPECT_EQ(r.dialogue->currentLineIndex, 1) << key;
        EXPECT_TRUE(r.dialogue->isTyping) << key;
        EXPECT_EQ(r.text->text, "Bu") << key << ": the next line starts from its first letter";
        EXPECT_FALSE(r.prompt->activeSelf()) << key;
    }
}

TEST(NullDialogue, OtherKeysDoNothing) {
    DialogueRig r({"abc"});
    r.TypeOut();
    for (const char* key : {"a", "escape", "e", "right shift"}) r.Press(key);
    EXPECT_EQ(r.dialogue->currentLineIndex, 0);
    EXPECT_TRUE(r.bubble->activeSelf());
    EXPECT_EQ(r.ends, 0);
}

TEST(NullDialogue, AfterTheLastLineTheBubbleClosesAndTheEndEventFires) {
    DialogueRig r({"bir", "iki"});
    r.TypeOut();
    r.Press("return");
    r.TypeOut();
    EXPECT_EQ(r.ends, 0);
    r.f.ClearLog();
    r.Press("return");
    EXPECT_EQ(r.ends, 1);
    EXPECT_FALSE(r.bubble->activeSelf());
    EXPECT_FALSE(r.prompt->activeSelf());
    EXPECT_TRUE(r.f.LogContains("Null Diyaloğu Bitti!", LogLevel::Info));
    // Still active, so every further key runs the end step again.
    r.bubble->SetActive(true);
    r.Press("space");
    EXPECT_EQ(r.ends, 2);
    EXPECT_FALSE(r.bubble->activeSelf());
    r.Press("keypad enter");
    EXPECT_EQ(r.ends, 3);
}

TEST(NullDialogue, WithoutLinesNothingShowsAndNoKeyDoesAnything) {
    DialogueRig r({});
    r.text->text = "";
    r.prompt->SetActive(true);
    r.f.Step();
    EXPECT_FALSE(r.prompt->activeSelf()) << "the prompt is hidden before the first frame";
    for (const char* key : {"return", "space", "keypad enter", "return"}) r.Press(key);
    EXPECT_EQ(r.text->text, "");
    EXPECT_EQ(r.ends, 0);
    EXPECT_TRUE(r.bubble->activeSelf());
    EXPECT_FALSE(r.dialogue->isTyping);
    EXPECT_FALSE(r.dialogue->lineFinished);
}

TEST(NullDialogue, MissingPartsAreSkipped) {
    DialogueRig r({"ab", "c"});
    r.dialogue->bubblePanel = nullptr;
    r.dialogue->pressEnterPrompt = nullptr;
    r.dialogue->audioSource = nullptr;
    r.TypeOut();
    r.Press("return");
    r.TypeOut();
    r.Press("return");
    EXPECT_EQ(r.ends, 1);
    EXPECT_EQ(r.text->text, "c");
}

/// The teacher of the glitch style with the Null figure as its child, on which the arrival sits, and
/// the dialogue joined as in the school: its end restarts the pursuit and closes the dialogue.
struct ArrivalRig {
    chartest::TeacherRig t{"glitch"};
    GameObject* figure = nullptr;
    GameObject* dialogueGo = nullptr;
    NullDialogue* dialogue = nullptr;
    explicit ArrivalRig(int nullDefeated) {
        Prefs::SetInt("NullDefeated", nullDefeated);
        figure = t.f.Create("Null", &t.morvoGo->transform());
        figure->SetActive(false);
        auto* arrival = figure->AddComponent<NullEncounterScript>();
        arrival->agent = t.agent;
        dialogueGo = t.f.Create("Null Dialogue");
        dialogueGo->SetActive(false);
        dialogue = dialogueGo->AddComponent<NullDialogue>();
        dialogue->dialogueText = dialogueGo->AddComponent<Text>();
        dialogue->lines = {"Beni unuttun mu?"};
        arrival->dialogue = dialogueGo;
        t.morvo->Nsprite = figure;
        t.morvo->baseTime = 0;
        dialogue->onDialogueEnd.AddListener([this, arrival] {
            t.morvo->ActivateNull();
            arrival->EndEncounter();
        });
    }
    void Press(const std::string& key) {
        t.f.input().Hold(key);
        t.f.Step();
        t.f.input().Release(key);
        t.f.Step();
    }
};

TEST(NullArrival, TheTeacherHaltsWhileTheNullSpeaksAndHuntsOnceItIsDone) {
    ArrivalRig r(0);
    r.t.Begin();
    r.t.f.Step();
    EXPECT_TRUE(r.figure->activeSelf());
    EXPECT_TRUE(r.dialogueGo->activeSelf()) << "the dialogue opens with the Null";
    EXPECT_TRUE(r.t.agent->isStopped()) << "the teacher stands while the Null speaks";
    r.t.f.Step(60); // the line is typed out by now
    ASSERT_TRUE(r.dialogue->lineFinished);
    EXPECT_TRUE(r.t.agent->isStopped());
    r.t.f.ClearLog();
    r.Press("return"); // dismisses it
    EXPECT_FALSE(r.t.agent->isStopped()) << "ActivateNull restarted the pursuit";
    EXPECT_TRUE(r.t.f.LogContains(">>> Null Aktifleşti! <<<", LogLevel::Info));
    EXPECT_FALSE(r.dialogueGo->activeSelf()) << "the dialogue closed: later keys do not reach it";
    r.t.f.ClearLog();
    r.Press("return");
    EXPECT_FALSE(r.t.f.LogContains("Null Diyaloğu Bitti!"));
}

TEST(NullArrival, ABeatenNullNeverAppears) {
    ArrivalRig r(1);
    r.t.Begin();
    r.t.f.Step(5);
    EXPECT_FALSE(r.figure->activeSelf());
    EXPECT_FALSE(r.dialogueGo->activeSelf());
    EXPECT_FALSE(r.t.agent->isStopped());
}

} // namespace

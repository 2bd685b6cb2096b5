// Captions: the table read from the shipped voice lines and sounds, and the HUD line that hears
// every clip that starts on a source (the audio sources' play hook) and shows it while it plays,
// at least a moment, stacked newest at the bottom, three at most, not at all when switched off, and
// a near-only sound in the world only from close by.
#include "engine/app/Prefs.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Paths.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "src/common/PrefKeys.h"
#include "src/lang/CaptionDisplay.h"
#include "src/lang/CaptionTable.h"
#include "src/lang/Strings.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Plays clips on audio sources, steps the fixture and reads what the caption label says. SetUp
// puts the Text and the CaptionDisplay on one object, with a listener beside it; the tests then
// make sources with Source and feed them clips from Clip. The samples are made up, so it is the
// clip's name that leads to the shipped words in the shared CaptionTable, while speaker names and
// sound texts are keys into Strings. Both tables are shared through static calls, which is why
// they are reloaded around each test. The first and last tests query a table directly and play
// nothing.
std::shared_ptr<AudioClip> Clip(const std::string& name, double seconds) {
    // One channel at 8000 samples a second makes the clip last as long as asked: 2.0 seconds gives
    // 16000 samples. The tests time their steps against this length.
    return AudioClip::Create(name, std::vector<float>(static_cast<size_t>(seconds * 8000), 0.1f), 1, 8000);
}

class CaptionTest : public ::testing::Test {
protected:
    void SetUp() override {
        f_.AddScene("Empty", vtest::Fixture::EmptyScene());
        ASSERT_TRUE(f_.LoadScene("Empty"));
        Strings::Reload();
        CaptionTable::ReloadShared();
        // Stores a choice, so the machine's locale can't decide which words the tests below see.
        Strings::SetCurrent(Language::English);
        f_.Create("Listener")->AddComponent<AudioListener>();
        GameObject* hud = f_.Create("Captions");
        label_ = hud->AddComponent<Text>();
        display_ = hud->AddComponent<CaptionDisplay>();
        // One frame with the display in place before a test plays its first clip.
        f_.Step();
    }
    void TearDown() override {
        // The path goes back first, because the two reloads after it are meant to read the shipped
        // content again.
        Paths::content = vtest::Fixture::contentDir();
        CaptionTable::ReloadShared();
        Strings::Reload();
    }
    // A silent source until a test plays it. With the default `spatial` of 0 the position plays no
    // part; the distance test passes 1 to place the sound in the world.
    AudioSource* Source(const std::string& name, Vector3 at = {0, 0, 0}, float spatial = 0) {
        GameObject* go = f_.Create(name);
        go->transform().SetPosition(at);
        auto* s = go->AddComponent<AudioSource>();
        // Otherwise the source could start by itself and add a play the test didn't ask for.
        s->playOnAwake = false;
        s->spatialBlend = spatial;
        return s;
    }
    vtest::Fixture f_;
    Text* label_ = nullptr;
    CaptionDisplay* display_ = nullptr;
};

} // namespace

TEST_F(CaptionTest, EveryShippedVoiceLineAndSoundHasACaptionInBothLanguages) {
    const CaptionTable& t = CaptionTable::Shared();
    size_t lines = 0;
    for (const auto& e : fs::directory_iterator(vtest::Fixture::contentDir() + "/lines")) {
        std::ifstream in(e.path());
        const auto doc = nlohmann::json::parse(in);
        for (const auto& line : doc["lines"]) {
            const std::string clip = line["clip"];
            const CaptionEntry* c = t.Find(clip);
            ASSERT_NE(c, nullptr) << clip;
            ++lines;
            // A line carries its own language in "words" and the other one under that language's
            // code, so a "tr" line needs "en" and any other needs "tr".
            EXPECT_TRUE(line.contains(line["lang"] == "tr" ? "en" : "tr")) << clip << " has no translation";
            // Index 0 holds the English words and index 1 the Turkish ones, whichever language the
            // line was written in.
            EXPECT_FALSE(c->words[0].empty()) << clip;
            EXPECT_FALSE(c->words[1].empty()) << clip;
            EXPECT_FALSE(c->speakerKey.empty()) << clip;
            for (Language l : {Language::English, Language::Turkish})
                EXPECT_TRUE(Strings::Has(c->speakerKey, l)) << c->speakerKey;
        }
    }
    // Guards the loop above: with few or no lines read, its checks would pass without proving
    // anything.
    EXPECT_GT(lines, 60u);
    for (const char* sound : {"aud_Scream", "aud_DoorOpen", "aud_AlarmRing", "aud_GlassBreak"}) {
        const CaptionEntry* c = t.Find(sound);
        ASSERT_NE(c, nullptr) << sound;
        // A sound has no words of its own in the entry checked here, only a key that Strings must
        // resolve in both languages.
        for (Language l : {Language::English, Language::Turkish})
            EXPECT_TRUE(Strings::Has(c->soundKey, l)) << sound;
    }
    EXPECT_EQ(t.Find("aud_Footstep_0"), nullptr) << "footsteps are not captioned";
    // Different characters speak in different colours.
    EXPECT_NE(t.Find("aud_TutorIntro")->color, t.Find("audNoRunning")->color);
}

TEST_F(CaptionTest, ACaptionShowsWhileItsClipPlaysAndAtLeastAMoment) {
    AudioSource* morvo = Source("Morvo");
    morvo->clip = Clip("aud_TutorIntro", 2.0);
    morvo->Play();
    f_.Step();
    EXPECT_NE(label_->text.find("Morvo:"), std::string::npos) << label_->text;
    EXPECT_NE(label_->text.find("Welcome to our school"), std::string::npos) << label_->text;
    // About 1.6 of the clip's 2.0 seconds have gone, so the caption must still stand; the next 0.6
    // carry the time to about 2.2, past the end.
    f_.StepSeconds(1.6);
    EXPECT_FALSE(label_->text.empty()) << "still playing";
    f_.StepSeconds(0.6);
    EXPECT_TRUE(label_->text.empty()) << "the clip ended";

    // A very short sound still stays readable, then goes.
    AudioSource* door = Source("Door");
    door->PlayOneShot(Clip("aud_DoorOpen", 0.1));
    // The clip ended after 0.1 seconds, yet its caption must remain at 0.9 and be gone by 1.4, so
    // the least showing time lies between these two.
    f_.StepSeconds(0.9);
    EXPECT_NE(label_->text.find("[a door opens]"), std::string::npos) << label_->text;
    f_.StepSeconds(0.5);
    EXPECT_TRUE(label_->text.empty());

    // In Turkish the same line shows its Turkish words, also when switched while it shows.
    morvo->Play();
    f_.Step();
    Strings::SetCurrent(Language::Turkish);
    // The clip isn't played again after the switch: the display has to rebuild the text of a
    // running caption in the new language during this frame.
    f_.Step();
    EXPECT_NE(label_->text.find("Okulumuza hoş geldin"), std::string::npos) << label_->text;
}

// Four clips of 3 seconds start three frames apart, each on its own source, so all still play when
// the label is read. The fourth pushes out the first, leaving aud_Taunts_1, aud_LetsPlay and
// aud_Sweep from top to bottom.
TEST_F(CaptionTest, OverlappingCaptionsStackNewestAtTheBottomThreeAtMost) {
    const char* clips[] = {"audNoRunning", "aud_Taunts_1", "aud_LetsPlay", "aud_Sweep"};
    for (const char* c : clips) {
        Source(std::string("Speaker ") + c)->PlayOneShot(Clip(c, 3.0));
        f_.Step(3);
    }
    const auto shown = display_->ShownClips();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown.front(), "aud_Taunts_1") << "the oldest went first";
    EXPECT_EQ(shown.back(), "aud_Sweep");
    const std::string& text = label_->text;
    // Three captions of one line each are parted by two line breaks, with none after the last.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
    EXPECT_LT(text.find("toll"), text.find("Let's play"));
    EXPECT_LT(text.find("Let's play"), text.find("Sweep, sweep"));
    EXPECT_EQ(text.find("No running"), std::string::npos);

    // The same clip again on the same source is one caption, shown longer.
    AudioSource* s = Source("Again");
    s->PlayOneShot(Clip("aud_Sweep", 0.2));
    s->PlayOneShot(Clip("aud_Sweep", 0.2));
    f_.Step();
    // Before this the list was Taunts_1, LetsPlay, Sweep. The new source adds one Sweep and drops
    // Taunts_1, giving two. Were its second play a caption of its own, LetsPlay would go too and
    // the count would be 3.
    const auto again = display_->ShownClips();
    EXPECT_EQ(std::count(again.begin(), again.end(), "aud_Sweep"), 2) << "one from each source";
}

TEST_F(CaptionTest, CaptionsOffShowNothingAndClearWhatShows) {
    AudioSource* s = Source("Principal");
    s->PlayOneShot(Clip("audNoRunning", 3.0));
    f_.Step();
    ASSERT_FALSE(label_->text.empty());
    // Changed while a 3 second clip is still playing, so the label has to empty because of the
    // setting and not because the sound ended.
    Prefs::SetInt(PrefKeys::Captions, 0);
    f_.Step();
    EXPECT_TRUE(label_->text.empty());
    s->PlayOneShot(Clip("audNoDrinking", 3.0));
    f_.Step();
    EXPECT_TRUE(label_->text.empty());
    // A clip started while captions are off must not be kept back either, or it could turn up once
    // they are on again.
    EXPECT_TRUE(display_->ShownClips().empty());
    Prefs::SetInt(PrefKeys::Captions, 1);
    // Played anew, since turning captions on is only expected to affect sounds that start
    // afterwards.
    s->PlayOneShot(Clip("audNoDrinking", 3.0));
    f_.Step();
    EXPECT_NE(label_->text.find("No drinking"), std::string::npos);
}

TEST_F(CaptionTest, ANearOnlySoundInTheWorldIsCaptionedOnlyFromCloseBy) {
    // Taken from the table, so the positions below stay on the right side of the limit when it is
    // tuned: 10 units beyond it, then 2 units inside.
    const float near = CaptionTable::Shared().nearDistance();
    AudioSource* far = Source("Far Door", {near + 10, 0, 0}, 1);
    far->PlayOneShot(Clip("aud_DoorOpen", 0.5));
    f_.Step();
    EXPECT_TRUE(label_->text.empty());
    AudioSource* close = Source("Close Door", {near - 2, 0, 0}, 1);
    close->PlayOneShot(Clip("aud_DoorOpen", 0.5));
    f_.Step();
    EXPECT_NE(label_->text.find("door"), std::string::npos);
    // The teacher's scream is heard from anywhere.
    Source("Far Morvo", {near * 5, 0, 0}, 1)->PlayOneShot(Clip("aud_Scream", 0.5));
    f_.Step();
    EXPECT_NE(label_->text.find("screams"), std::string::npos);
}

TEST_F(CaptionTest, TheDisplayStopsListeningWhenOffAndAThrowingHookOnlyDisablesItsOwner) {
    display_->gameObject().SetActive(false);
    Source("Morvo")->PlayOneShot(Clip("aud_Prize", 1.0));
    // Switched on while the one second clip is still playing. The list must stay empty, because
    // captions come from the moment a clip starts and not from a search for playing sources.
    display_->gameObject().SetActive(true);
    f_.Step();
    EXPECT_TRUE(display_->ShownClips().empty());

    GameObject* bad = f_.Create("Bad Listener");
    // Any component can own a hook; this one is there to be switched off when the hook throws.
    auto* owner = bad->AddComponent<AudioListener>();
    const auto id = AudioSource::AddPlayHook(
        *owner, [](const AudioSource&, const AudioClip&) { throw std::runtime_error("listener broke"); });
    Source("Morvo 2")->PlayOneShot(Clip("aud_Prize", 1.0));
    f_.Step();
    EXPECT_FALSE(owner->enabled());
    EXPECT_TRUE(f_.LogContains("listener broke"));
    EXPECT_EQ(display_->ShownClips().size(), 1u) << "the caption display still heard it";
    // Hooks are added through a static call and are not tied to this fixture, so the test takes
    // its own out by id.
    AudioSource::RemovePlayHook(id);
}

TEST_F(CaptionTest, DamagedCaptionFilesAreLoggedAndTheRestLoads) {
    const fs::path dir = fs::path(f_.dataDir()) / "content";
    fs::create_directories(dir / "lang");
    fs::create_directories(dir / "lines");
    // One fault per entry: the speaker's colour has two numbers, and aud_X names a speaker but no
    // text. Only aud_Y is complete. The unnamed stream closes at the end of the statement, so the
    // file is fully written before Load reads it.
    std::ofstream(dir / "lang" / "captions.json") << R"({"speakers": {"morvo": {"name": "speaker.morvo",
        "color": [0, 1]}}, "sounds": {"aud_X": {"speaker": "morvo"}, "aud_Y": {"text": "caption.y"}}})";
    // aud_A is a good line, followed by a clip that is no string, an element that is no object,
    // and a language code the game doesn't have.
    std::ofstream(dir / "lines" / "morvo.json")
        << R"({"lines": [{"clip": "aud_A", "lang": "tr", "words": "Merhaba",
        "en": "Hello"}, {"clip": 5}, "junk", {"clip": "aud_B", "lang": "xx", "words": "Hi"}]})";
    // Cut off in the middle of the array, so this whole file fails to parse while morvo.json
    // beside it must still load.
    std::ofstream(dir / "lines" / "broken.json") << "{ \"lines\": [";
    CaptionTable t;
    // Loads a table of its own from the temporary folder, leaving the shared one alone.
    t.Load(dir.string());
    ASSERT_NE(t.Find("aud_A"), nullptr);
    EXPECT_EQ(t.Find("aud_A")->words[0], "Hello");
    EXPECT_EQ(t.Find("aud_A")->words[1], "Merhaba");
    EXPECT_EQ(t.Find("aud_A")->color, Color(1, 1, 1, 1)) << "a bad colour keeps the default";
    EXPECT_NE(t.Find("aud_B"), nullptr) << "an unknown language reads as Turkish";
    EXPECT_EQ(t.Find("aud_X"), nullptr) << "a sound without text";
    EXPECT_NE(t.Find("aud_Y"), nullptr);
    EXPECT_TRUE(f_.LogContains("broken.json is damaged"));
    EXPECT_TRUE(f_.LogContains("color"));

    CaptionTable empty;
    // A folder that doesn't exist must give an empty table and a log line, not an exception.
    empty.Load((dir / "nowhere").string());
    EXPECT_EQ(empty.size(), 0u);
    EXPECT_TRUE(f_.LogContains("captions.json is missing"));
}

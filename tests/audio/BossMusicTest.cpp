/*
 * Checks that boss music plays an intro once and then a loop, with a real MidiPlayer and two short
 * songs built in memory. HeldNote makes the songs, BossRig registers them under the manager's
 * default names and records each end the player reports, and the tests step the scene and look at
 * the song name, the loop flag and the intro mark. The songs must be registered after the fixture
 * has read its assets, and the list is cleared afterwards. Without the soundfont the tests are
 * skipped.
 */
#include "MusicRig.h"

#include "AudioTestUtil.h"
#include "engine/audio/MidiPlayer.h"
#include "engine/core/Assets.h"
#include "src/audio/BossMusicManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using namespace engine;

namespace {

constexpr const char* kSoundfont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

/// A one-track song at 120 beats a minute: middle C held for `beats` beats.
std::vector<uint8_t> HeldNote(uint32_t beats) {
    // 480 ticks a beat, the same number as the 0x01E0 in the header below. There is no tempo
    // event, so MIDI's default of 120 beats a minute holds and two beats last one second.
    const uint32_t ticks = beats * 480;
    // Each event follows its delay: at once a program change, then at once note on for key 60 at
    // velocity 100. The delay until note off is appended next.
    std::vector<uint8_t> t = {0x00, 0xC0, 0x00, 0x00, 0x90, 60, 100};
    // Four groups of seven bits are the most a MIDI delay can have, so ticks must stay below 2 to
    // the power of 28.
    uint8_t vlq[4];
    int n = 0;
    uint32_t v = ticks;
    // Splits the delay into groups of seven bits, lowest first; they are written back highest
    // first, with the top bit set on all but the last. 960 ticks become 0x87 0x40. A delay of zero
    // still gives one byte, thanks to the test at the end.
    do {
        vlq[n++] = v & 0x7F;
        v >>= 7;
    } while (v);
    while (n--) t.push_back(static_cast<uint8_t>(vlq[n] | (n ? 0x80 : 0)));
    // Note off for the same key, then at once the end of track event, which closes the song as the
    // note ends.
    t.insert(t.end(), {0x80, 60, 64, 0x00, 0xFF, 0x2F, 0x00});
    // A header of 6 bytes: format 0, one track, 480 ticks a beat. The track's length follows, high
    // byte first, and can be written only now that the track is complete.
    std::vector<uint8_t> b = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
    for (int i = 3; i >= 0; --i) b.push_back(static_cast<uint8_t>(t.size() >> (8 * i)));
    b.insert(b.end(), t.begin(), t.end());
    return b;
}

struct BossRig : musictest::MusicScene {
    MidiPlayer* midi = nullptr;
    BossMusicManager* boss = nullptr;
    // The name and reason of each end, in the order reported.
    std::vector<std::pair<std::string, MidiEndReason>> ends;
    BossRig() : MusicScene(0.125) {
        // A one-second intro and a two-second loop under the names the manager plays by default (after
        // the fixture has read the built assets, which hold the game's songs of these names).
        Assets::Add({"ST_DemoIntro", "midi", audiotest::WriteFile("boss_intro.mid", HeldNote(2)), {}});
        Assets::Add({"Boss-LoopSTDemo", "midi", audiotest::WriteFile("boss_loop.mid", HeldNote(4)), {}});
        GameObject* go = f.Create("Boss Music");
        go->AddComponent<AudioSource>()->playOnAwake = false;
        // Added before the manager, which takes the player from its own object.
        midi = go->AddComponent<MidiPlayer>();
        midi->soundfont = kSoundfont;
        // The listener holds `this`, so the rig must not be copied or moved.
        midi->onMidiFinished.AddListener([this](std::string n, MidiEndReason r) { ends.emplace_back(n, r); });
        boss = go->AddComponent<BossMusicManager>();
        f.Step();
    }
    ~BossRig() { Assets::Clear(); } // the next fixture reads the built assets again
};

class BossMusic : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so no rig is built without the
        // soundfont.
        if (!std::filesystem::exists(kSoundfont)) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    }
};

TEST_F(BossMusic, TakesItsOwnPlayerWithTheDefaultSongs) {
    BossRig r;
    EXPECT_EQ(r.boss->midiPlayer.get(), r.midi);
    EXPECT_EQ(r.boss->bossIntroName, "ST_DemoIntro");
    EXPECT_EQ(r.boss->bossLoopName, "Boss-LoopSTDemo");
    EXPECT_FALSE(r.boss->isIntroPlaying);
    EXPECT_FALSE(r.midi->isPlaying()) << "nothing plays before a scene event starts it";
}

TEST_F(BossMusic, LoopFollowsTheIntroOnlyAfterItEnds) {
    BossRig r;
    r.boss->StartBossMusic();
    EXPECT_TRUE(r.boss->isIntroPlaying);
    EXPECT_EQ(r.midi->midiName, "ST_DemoIntro");
    EXPECT_FALSE(r.midi->loop);
    EXPECT_TRUE(r.midi->isPlaying());
    r.f.Step(7); // 0.875 s of the one-second intro
    EXPECT_EQ(r.midi->midiName, "ST_DemoIntro") << "no loop while the intro still plays";
    EXPECT_TRUE(r.boss->isIntroPlaying);

    // The eighth frame completes the second. The end report and the change to the loop must both
    // happen within this one step.
    r.f.Step(1); // the intro ends
    ASSERT_EQ(r.ends.size(), 1u);
    EXPECT_EQ(r.ends[0].first, "ST_DemoIntro");
    EXPECT_FALSE(r.boss->isIntroPlaying);
    EXPECT_EQ(r.midi->midiName, "Boss-LoopSTDemo");
    EXPECT_TRUE(r.midi->loop);
    EXPECT_TRUE(r.midi->isPlaying());
    // Four beats at 120 a minute: the length shows that the loop's file was loaded and not just
    // its name set.
    EXPECT_NEAR(r.midi->length(), 2.0, 1e-9);

    // Two and a half rounds of the two-second loop, and still only the intro's end on record.
    r.f.Step(40); // five seconds: the loop goes round without an end
    EXPECT_TRUE(r.midi->isPlaying());
    EXPECT_EQ(r.ends.size(), 1u);
    EXPECT_EQ(r.f.CountLog(LogLevel::Error), 0);
}

// The change to the loop needs two things together, the intro mark and the intro's name. Each case
// lacks at least one of them, so calling the handler must change nothing.
TEST_F(BossMusic, OtherEndsLeaveTheMusicAlone) {
    BossRig r;
    struct Case {
        const char* what;
        bool introPlaying;
        const char* ended;
    };
    // Each case: what plays is the loop (or nothing) and must stay so.
    for (const Case& c : {Case{"another song ends while idle", false, "mus_Other"},
                          Case{"the intro's name after the loop has begun", false, "ST_DemoIntro"},
                          Case{"the loop's own end during the intro", true, "Boss-LoopSTDemo"}}) {
        // The state is set by hand for each case and the player is never started, so a playing
        // player afterwards could only come from the handler.
        r.boss->isIntroPlaying = c.introPlaying;
        r.midi->midiName = "Boss-LoopSTDemo";
        r.midi->loop = true;
        r.boss->OnMidiFinished(c.ended, MidiEndReason::EndOfSong);
        EXPECT_EQ(r.midi->midiName, "Boss-LoopSTDemo") << c.what;
        EXPECT_TRUE(r.midi->loop) << c.what;
        EXPECT_EQ(r.boss->isIntroPlaying, c.introPlaying) << c.what;
        EXPECT_FALSE(r.midi->isPlaying()) << c.what << ": nothing was started";
    }
}

TEST_F(BossMusic, AFailedIntroMovesOnToTheLoop) {
    BossRig r;
    // Set before the start, which is when the name is put to use.
    r.boss->bossIntroName = "ST_Missing"; // not among the assets: the player reports a failed load
    r.boss->StartBossMusic();
    r.f.Step(2);
    EXPECT_EQ(r.midi->midiName, "Boss-LoopSTDemo") << "the end reason is not consulted";
    EXPECT_TRUE(r.midi->isPlaying());
    EXPECT_TRUE(r.f.LogContains("ST_Missing", LogLevel::Error));
}

TEST_F(BossMusic, StopHoldsAndStartRestartsFromTheIntro) {
    BossRig r;
    r.boss->StartBossMusic();
    r.f.Step(3);
    r.boss->StopBossMusic();
    EXPECT_FALSE(r.midi->isPlaying());
    EXPECT_TRUE(r.boss->isIntroPlaying) << "stopping does not touch the intro mark";
    // 2.5 s, well past the 0.625 s that were left of the intro, so an end still on its way would
    // have been reported.
    r.f.Step(20);
    EXPECT_TRUE(r.ends.empty()) << "a stopped intro never brings the loop";
    EXPECT_FALSE(r.midi->isPlaying());

    r.boss->StartBossMusic();
    r.f.Step(10); // through the whole intro into the loop
    ASSERT_EQ(r.midi->midiName, "Boss-LoopSTDemo");
    // Called a quarter of a second into the loop. The loop flag has to be taken back as well, or
    // the intro would repeat and never end.
    r.boss->StartBossMusic(); // again: from the intro
    EXPECT_EQ(r.midi->midiName, "ST_DemoIntro");
    EXPECT_FALSE(r.midi->loop);
    EXPECT_NEAR(r.midi->time(), 0.0, 1e-9);
    EXPECT_TRUE(r.boss->isIntroPlaying);
}

} // namespace

/*
 * Checks the length read from MIDI bytes, then how MidiPlayer plays, loops, stops and fails on top
 * of an audio source. Song builds a small file in memory, WriteFile stores it, and Assets::Add
 * registers it under the name that midiName selects. MidiRig collects what onMidiFinished reports
 * in a list, so a test can tell no end, one end and a repeated end apart. One step is an eighth of
 * a second, which makes the one-second song eight steps long. The asset registry is shared between
 * tests, so those that fill it clear it again.
 */
#include "engine/audio/MidiPlayer.h"
#include "AudioTestUtil.h"
#include "engine/audio/MidiFile.h"
#include "engine/core/Assets.h"
#include "engine/core/Reflection.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace audiotest;

namespace {

// Tests on the MidiPlaying fixture are skipped when this file is absent; the length and failure
// tests run without it.
constexpr const char* kSoundfont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// Appends a MIDI variable-length number: groups of seven bits, highest first, with the top bit set
// on all but the last byte. The groups are collected lowest first and then written backwards, so
// 480 becomes 0x83 0x60. Zero still gives one byte, thanks to the do-while. The buffer holds four
// groups, so v must not exceed 0x0FFFFFFF.
void Vlq(std::vector<uint8_t>& b, uint32_t v) {
    uint8_t tmp[4];
    int n = 0;
    do {
        tmp[n++] = v & 0x7F;
        v >>= 7;
    } while (v);
    while (n--) b.push_back(static_cast<uint8_t>(tmp[n] | (n ? 0x80 : 0)));
}

/// A one-track song: middle C held for `ticks` (division 480), tempo changes at the given ticks.
std::vector<uint8_t> Song(uint32_t ticks, std::vector<std::pair<uint32_t, uint32_t>> tempos = {{0, 500000}}) {
    std::vector<uint8_t> t;
    uint32_t at = 0;
    // Takes an absolute tick and writes the distance from the previous event. Events must
    // therefore come in ascending tick order, or the unsigned subtraction wraps.
    auto event = [&](uint32_t tick, std::initializer_list<uint8_t> bytes) {
        Vlq(t, tick - at);
        at = tick;
        t.insert(t.end(), bytes);
    };
    // Tempo is in microseconds per beat, stored as three bytes with the highest first: 500000
    // becomes 07 A1 20. Changes at tick 0 go before the notes and later ones between note-on and
    // note-off, so the list must be sorted and must not reach past the song's end.
    for (auto [tick, us] : tempos)
        if (tick == 0) event(0, {0xFF, 0x51, 0x03, uint8_t(us >> 16), uint8_t(us >> 8), uint8_t(us)});
    event(0, {0xC0, 0x00});
    event(0, {0x90, 60, 100});
    event(0, {64, 100}); // running status: a second note
    for (auto [tick, us] : tempos)
        if (tick > 0) event(tick, {0xFF, 0x51, 0x03, uint8_t(us >> 16), uint8_t(us >> 8), uint8_t(us)});
    event(ticks, {0x80, 60, 64});
    event(ticks, {0x80, 64, 64});
    event(ticks, {0xFF, 0x2F, 0x00});
    // The header gives format 0, one track and a division of 0x01E0, which is 480 ticks a beat.
    std::vector<uint8_t> b = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
    // The track's byte count goes in big-endian, and can only be written now that the whole track
    // is built.
    for (int i = 3; i >= 0; --i) b.push_back(static_cast<uint8_t>(t.size() >> (8 * i)));
    b.insert(b.end(), t.begin(), t.end());
    return b;
}

TEST(MidiFile, LengthFollowsTheTempoMap) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        double seconds;
    };
    // Seconds are ticks / 480 × tempo, summed over each stretch of constant tempo. The third case
    // is 480 ticks at 0.5 s a beat plus 480 at 1 s, so 0.5 + 1.0 = 1.5.
    const std::vector<Case> cases = {
        {"two beats at 120", Song(960), 1.0},
        {"default tempo", Song(960, {}), 1.0},
        {"slows to 60 after a beat", Song(960, {{0, 500000}, {480, 1000000}}), 1.5},
        {"eight beats at 240", Song(3840, {{0, 250000}}), 2.0},
    };
    for (const auto& c : cases) {
        MidiFileInfo info;
        std::string error;
        ASSERT_TRUE(ReadMidiFileInfo(c.bytes, info, error)) << c.what << ": " << error;
        EXPECT_NEAR(info.seconds, c.seconds, 1e-9) << c.what;
        EXPECT_EQ(info.tracks, 1);
    }
    auto cut = Song(960);
    // Six bytes remove the four-byte end-of-track event and the last two of the final note-off, so
    // the header promises more track data than there is.
    cut.resize(cut.size() - 6);
    MidiFileInfo info;
    std::string error;
    EXPECT_FALSE(ReadMidiFileInfo(cut, info, error));
    EXPECT_FALSE(ReadMidiFileInfo(std::vector<uint8_t>(30, 0), info, error));
}

struct MidiRig : Rig {
    MidiPlayer* player = nullptr;
    std::vector<std::pair<std::string, MidiEndReason>> ends;
    MidiRig() {
        player = go->AddComponent<MidiPlayer>();
        // The listener captures this, so the rig must stay at its address while the player lives.
        player->onMidiFinished.AddListener(
            [this](std::string n, MidiEndReason r) { ends.emplace_back(n, r); });
    }
};

class MidiPlaying : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kSoundfont)) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
        Assets::Add({"ST_Test", "midi", WriteFile("one_second.mid", Song(960)), {}});
    }
    void TearDown() override { Assets::Clear(); }
};

TEST_F(MidiPlaying, SongEndsAfterItsLengthWithItsName) {
    MidiRig r;
    EXPECT_EQ(r.player->audioSource(), r.source); // plays through the object's own source
    r.player->midiName = "ST_Test";
    r.player->Play();
    EXPECT_TRUE(r.player->isPlaying());
    EXPECT_DOUBLE_EQ(r.player->length(), 1.0);
    r.Steps(4);
    // The song is rendered into the source, so it is measured like any sound.
    float out[64];
    r.source->GetOutputData(out, 64);
    double loud = 0;
    for (float s : out) loud += std::abs(s);
    EXPECT_GT(loud / 64, 1e-4);
    EXPECT_TRUE(r.source->isPlaying());
    r.Steps(3); // 0.875 s
    EXPECT_TRUE(r.ends.empty());
    EXPECT_TRUE(r.player->isPlaying());
    r.Steps(1); // 1.0 s
    ASSERT_EQ(r.ends.size(), 1u);
    EXPECT_EQ(r.ends[0].first, "ST_Test");
    EXPECT_EQ(r.ends[0].second, MidiEndReason::EndOfSong);
    EXPECT_FALSE(r.player->isPlaying());
    EXPECT_FALSE(r.source->isPlaying());
    // More than another song length passes, to show that the end is reported once.
    r.Steps(10);
    EXPECT_EQ(r.ends.size(), 1u);
    EXPECT_EQ(r.Errors(), 0);
}

TEST_F(MidiPlaying, LoopRestartsWithoutAnEndUntilLoopIsCleared) {
    MidiRig r;
    r.player->midiName = "ST_Test";
    r.player->loop = true;
    r.player->Play();
    r.Steps(10); // 1.25 s: second pass
    EXPECT_TRUE(r.player->isPlaying());
    EXPECT_TRUE(r.ends.empty());
    // Ten steps are 1.25 s, so the position is counted from the start of the current pass and not
    // from Play.
    EXPECT_NEAR(r.player->time(), 0.25, 1e-3);
    r.Steps(8); // 2.25 s: third pass
    EXPECT_NEAR(r.player->time(), 0.25, 1e-3);
    EXPECT_TRUE(r.ends.empty());
    // Cleared at 2.25 s, in the middle of the third pass. The player finishes that pass, so the
    // end is due six steps later.
    r.player->loop = false; // this pass is the last
    r.Steps(5);
    EXPECT_TRUE(r.ends.empty());
    r.Steps(1); // 3.0 s
    ASSERT_EQ(r.ends.size(), 1u);
    EXPECT_EQ(r.ends[0].first, "ST_Test");
}

TEST_F(MidiPlaying, StopGivesNoEndAndPlayStartsAgain) {
    MidiRig r;
    r.player->midiName = "ST_Test";
    r.player->Play();
    r.Steps(4);
    r.player->Stop();
    EXPECT_FALSE(r.player->isPlaying());
    EXPECT_FALSE(r.source->isPlaying());
    // Twelve steps outlast the whole song, so an end that was merely delayed would show up here.
    r.Steps(12);
    EXPECT_TRUE(r.ends.empty());
    r.player->Play(true); // the song is loaded: it starts again from its beginning
    EXPECT_DOUBLE_EQ(r.player->time(), 0.0);
    r.Steps(8);
    EXPECT_EQ(r.ends.size(), 1u);
}

TEST_F(MidiPlaying, PausingTheSourceHoldsTheSong) {
    MidiRig r;
    r.player->midiName = "ST_Test";
    r.player->Play();
    r.Steps(4);
    r.source->Pause();
    // The pause lasts 2.5 s, longer than the song, yet the position stays at 0.5 s and four more
    // steps finish it.
    r.Steps(20);
    EXPECT_TRUE(r.ends.empty());
    EXPECT_NEAR(r.player->time(), 0.5, 1e-3);
    r.source->UnPause();
    r.Steps(4);
    EXPECT_EQ(r.ends.size(), 1u);
}

TEST_F(MidiPlaying, PlayingAnotherSongReplacesTheFirstQuietly) {
    MidiRig r;
    // 1920 ticks are four beats, or 2 s, which is 16 steps counted from the second Play. The first
    // song would have ended six steps after the switch, well inside the 15 that must stay quiet.
    Assets::Add({"ST_Long", "midi", WriteFile("two_seconds.mid", Song(1920)), {}});
    r.player->midiName = "ST_Test";
    r.player->Play();
    r.Steps(2);
    r.player->midiName = "ST_Long";
    r.player->Play();
    r.Steps(15);
    EXPECT_TRUE(r.ends.empty());
    r.Steps(1);
    ASSERT_EQ(r.ends.size(), 1u);
    EXPECT_EQ(r.ends[0].first, "ST_Long");
}

TEST(MidiPlayer, BadSongOrSoundfontIsAnErrorAndEndsNextFrame) {
    Assets::Add({"ST_Damaged", "midi", WriteFile("damaged.mid", std::vector<uint8_t>(40, 7)), {}});
    Assets::Add({"ST_Gone", "midi", (TempDir() / "gone.mid").string(), {}});
    Assets::Add({"ST_Fine", "midi", WriteFile("fine.mid", Song(960)), {}});
    struct Case {
        const char* song;
        const char* soundfont;
    };
    // The cases are an unregistered name, a file that is not MIDI, a registered path with no file
    // behind it, and a good song with a missing soundfont.
    for (Case c : {Case{"NoSuchSong", ""}, Case{"ST_Damaged", ""}, Case{"ST_Gone", ""},
                   Case{"ST_Fine", "/nowhere/missing.sf2"}}) {
        MidiRig r;
        r.player->midiName = c.song;
        r.player->soundfont = c.soundfont;
        r.player->Play();
        EXPECT_FALSE(r.player->isPlaying()) << c.song;
        EXPECT_EQ(r.Errors(), 1) << c.song;
        EXPECT_TRUE(r.ends.empty()) << "the end comes the next frame, not inside Play";
        r.Steps(1);
        ASSERT_EQ(r.ends.size(), 1u) << c.song;
        EXPECT_EQ(r.ends[0].first, c.song);
        EXPECT_EQ(r.ends[0].second, MidiEndReason::LoadFailed);
        r.Steps(3);
        EXPECT_EQ(r.ends.size(), 1u);
    }
    // This test has no fixture to clear the registry for it.
    Assets::Clear();
}

TEST(MidiPlayer, FieldsAndMethodsForSceneData) {
    const TypeInfo* t = TypeRegistry::Get<MidiPlayer>();
    ASSERT_TRUE(t);
    // These lookups go by string, so renaming a member in the reflection data breaks them even
    // where the C++ still compiles.
    for (const char* f : {"midiName", "loop", "soundfont", "onMidiFinished"})
        EXPECT_TRUE(t->FindField(f)) << f;
    EXPECT_TRUE(t->FindMethod("Play"));
    EXPECT_TRUE(t->FindMethod("Stop"));
}

} // namespace

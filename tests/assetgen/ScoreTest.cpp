// Note lists: parsing, repeats, lengths, and the MIDI file they become.
#include "Score.h"

#include <gtest/gtest.h>

using namespace assetgen;

namespace assetgen {
// Declared by hand, so the namespace and parameter types must match the definition or the test
// won't link.
std::vector<uint8_t> EncodeMidi(const Score& score, const std::string& title);
}

TEST(Score, ParsesNotesChordsRestsAndRepeats) {
    Score s;
    // The repeat puts C4 at beats 0 and 2, each followed by a rest, and the bar line takes no
    // time. The chord starts at 4 and lasts half a beat, F#3 follows at 4.5 and the kick at 5, so
    // the end is 5.5 beats, or 2.75 s at 120 a minute.
    json song = {{"tempo", 120}, {"tracks", {{{"notes", "[C4:1 r:1]x2 | E4+G4:0.5@100 F#3:1/2 kick"}}}}};
    ASSERT_TRUE(ParseScore(song, s).ok);
    ASSERT_EQ(s.tracks.size(), 1u);
    const auto& n = s.tracks[0].notes;
    // Two C4s, two chord notes, F#3 and the kick; rests leave no note behind.
    ASSERT_EQ(n.size(), 6u);
    EXPECT_EQ(n[0].key, 60);
    EXPECT_DOUBLE_EQ(n[1].beat, 2.0);
    EXPECT_EQ(n[2].key, 64);
    EXPECT_EQ(n[3].key, 67);
    EXPECT_EQ(n[2].vel, 100);
    EXPECT_EQ(n[4].key, 54);
    EXPECT_DOUBLE_EQ(n[4].beat, 4.5);
    EXPECT_EQ(n[5].key, 36); // drum name, length carried over (0.5)
    EXPECT_DOUBLE_EQ(s.beats, 5.5);
    EXPECT_DOUBLE_EQ(s.Seconds(), 2.75);
}

TEST(Score, ErrorsSayWhatIsWrong) {
    struct Case {
        const char* notes;
        // Only a part of the message has to match, so the rest of its wording is free to change.
        const char* expect;
    } cases[] = {{"C4:1 X9:1", "bad note"},
                 {"[C4:1", "without a closing"},
                 {"C4:1 ]", "unmatched"},
                 {"C4:zero", "bad length"}};
    for (const Case& c : cases) {
        Score s;
        Status st = ParseScore({{"tracks", {{{"notes", c.notes}}}}}, s);
        EXPECT_FALSE(st.ok) << c.notes;
        EXPECT_NE(st.error.find(c.expect), std::string::npos) << st.error;
    }
    Score s;
    // Two failures outside the note text: a tempo that is out of range, and a song without tracks.
    EXPECT_FALSE(ParseScore({{"tempo", 5}, {"tracks", {{{"notes", "C4"}}}}}, s).ok);
    EXPECT_FALSE(ParseScore(json::object(), s).ok);
}

TEST(Score, MidiFileHasHeaderTracksAndTempo) {
    Score s;
    ASSERT_TRUE(ParseScore({{"tempo", 100},
                            {"tracks", {{{"notes", "C4:1 D4:1"}}, {{"channel", 9}, {"notes", "kick:2"}}}}},
                           s)
                    .ok);
    auto b = EncodeMidi(s, "Song");
    // Guards the reads at fixed positions below, which would otherwise run past a short result.
    ASSERT_GT(b.size(), 40u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "MThd");
    // Header numbers are stored high byte first, so these are the low bytes of the format and of
    // the track count.
    EXPECT_EQ(b[9], 1);  // format 1
    EXPECT_EQ(b[11], 3); // tempo track + 2
    // 600000 microseconds per beat at 100 bpm.
    std::string all(b.begin(), b.end());
    // The tempo event is FF 51 with three data bytes, and 600000 is 0x0927C0.
    EXPECT_NE(all.find(std::string("\xff\x51\x03\x09\x27\xc0", 6)), std::string::npos);
    size_t tracks = 0;
    for (size_t at = all.find("MTrk"); at != std::string::npos; at = all.find("MTrk", at + 4)) ++tracks;
    EXPECT_EQ(tracks, 3u);
}

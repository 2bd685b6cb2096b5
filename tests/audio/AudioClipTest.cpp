/*
 * Checks how clips come into being: from WAV and OGG files, from samples made in code and through
 * the asset manifest. The tests write their own files into a temporary folder, load them and
 * compare lengths, layout and samples with the values they were made from. Failed loads are judged
 * by two things together, a clip that exists but is silent, and the lines caught in the log. The
 * log capture and the asset list are global, so a test that sets them has to reset them before it
 * ends.
 */
#include "AudioTestUtil.h"
#include "engine/audio/WavReader.h"
#include "engine/core/Assets.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace engine;
using namespace audiotest;

namespace {

// One file to write and read back. Format 1 is integer PCM and 3 is float, as in the WAV header;
// the tolerance follows from the sample depth.
struct WavCase {
    const char* name;
    int channels;
    int rate;
    int format;
    int bits;
    // Must exceed the rounding of the format: a step is about 0.008 at 8 bits and 0.00003 at 16
    // bits.
    float tolerance;
};

class WavFormats : public ::testing::TestWithParam<WavCase> {};

TEST_P(WavFormats, LoadsLengthLayoutAndSamples) {
    const WavCase c = GetParam();
    // A ramp so that every sample is known: frame i, channel k holds (i % 50) / 50 - 0.5 + 0.2 k.
    const int frames = c.rate / 4;
    // Interleaved, one value per channel in each frame. The largest value is 0.48 + 0.2 = 0.68, so
    // nothing leaves the range that integer formats can hold.
    std::vector<float> s;
    for (int i = 0; i < frames; ++i)
        for (int k = 0; k < c.channels; ++k) s.push_back((i % 50) / 50.0f - 0.5f + 0.2f * k);
    const auto path =
        WriteFile(std::string(c.name) + ".wav", WavBytes(s, c.channels, c.rate, c.format, c.bits));
    auto clip = AudioClip::Load(path, "ramp");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "ramp");
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->frequency(), c.rate);
    EXPECT_EQ(clip->samples(), frames);
    EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(frames) / c.rate);
    // The start, its neighbour, a place inside the ramp and the very last frame, so that a
    // shifted, swapped or shortened read shows up.
    for (int i : {0, 1, 37, frames - 1})
        for (int k = 0; k < c.channels; ++k)
            EXPECT_NEAR(clip->SampleAt(i, k), s[static_cast<size_t>(i) * c.channels + k], c.tolerance)
                << "frame " << i << " channel " << k;
}

// The case names become parts of the test names, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Wav, WavFormats,
                         ::testing::Values(WavCase{"pcm16_mono", 1, 44100, 1, 16, 1e-4f},
                                           WavCase{"pcm16_stereo", 2, 22050, 1, 16, 1e-4f},
                                           WavCase{"pcm8_stereo", 2, 11025, 1, 8, 1e-2f},
                                           WavCase{"float_mono", 1, 48000, 3, 32, 1e-6f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AudioClip, DamagedOrMissingFilesGiveSilentClipsAndAnError) {
    const auto good = WavBytes(Sine(440, 0.5f, 0.1), 1, 44100, 1, 16);
    // The RIFF header takes 12 bytes and the head of the fmt chunk 8, so 20 bytes end just before
    // the format fields. At 36 bytes the fmt chunk is whole and the data chunk would begin.
    std::vector<uint8_t> cut(good.begin(), good.begin() + 20);            // header cut inside fmt
    std::vector<uint8_t> noData(good.begin(), good.begin() + 36);         // fmt but no data chunk
    std::vector<uint8_t> garbage(200, 0x5A);                              // not RIFF
    std::vector<uint8_t> badOgg = {'O', 'g', 'g', 'S', 1, 2, 3, 4, 5, 6}; // Ogg magic, then junk
    // Well formed, with 100 frames of six channels; it is the channel count that has to be
    // refused.
    auto sixChannels = WavBytes(std::vector<float>(600, 0.1f), 6, 44100, 1, 16);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason; ///< what the error line must say about the file
    };
    // An empty reason is found in any text, so those cases only demand the word "damaged". The
    // last case holds a valid WAV under an .ogg name, which shows that the extension decides the
    // decoder.
    const Case cases[] = {{"cut.wav", cut, ""},
                          {"nodata.wav", noData, "no data chunk"},
                          {"garbage.wav", garbage, "not a RIFF/WAVE file"},
                          {"bad.ogg", badOgg, ""},
                          {"six.wav", sixChannels, ""},
                          {"empty.ogg", {}, "the file is empty"},
                          {"empty.wav", {}, "the file is empty"},
                          {"riff.ogg", good, "not an Ogg Vorbis file"}};
    for (const auto& [name, bytes, reason] : cases) {
        std::vector<LogLine> log;
        Log::SetEcho(false);
        Log::SetCapture(&log);
        auto clip = AudioClip::Load(WriteFile(name, bytes));
        // The capture points at a local vector, so it ends before the first ASSERT, which could
        // leave the function and destroy that vector.
        Log::SetCapture(nullptr);
        ASSERT_TRUE(clip) << name;
        EXPECT_EQ(clip->length(), 0.0f) << name;
        EXPECT_EQ(clip->samples(), 0) << name;
        ASSERT_FALSE(log.empty()) << name;
        // Looks at the last line only, so a decoder may log other lines before the final error.
        EXPECT_EQ(log.back().level, LogLevel::Error) << name;
        EXPECT_NE(log.back().text.find("damaged"), std::string::npos) << log.back().text;
        EXPECT_NE(log.back().text.find(reason), std::string::npos) << log.back().text;
    }
    std::vector<LogLine> log;
    Log::SetCapture(&log);
    auto missing = AudioClip::Load((TempDir() / "nowhere.wav").string());
    Log::SetCapture(nullptr);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->length(), 0.0f);
    // A file that isn't there gets one line and its own wording, "missing" instead of "damaged".
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].text.find("missing"), std::string::npos);
}

// Follows a clip through its states: only the header known, decoded by the first read, released,
// and decoded again from the file. A second clip loses its file between loading and the first
// read.
TEST(AudioClip, SamplesAreDecodedOnFirstUseAndAGoneFileIsSilence) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The lambda is called on the spot, so ramp is the finished vector: 4410 values, 0.1 s at
    // 44100 Hz.
    const auto ramp = [] {
        std::vector<float> s;
        for (int i = 0; i < 4410; ++i) s.push_back((i % 100) / 100.0f - 0.5f);
        return s;
    }();
    const Case cases[] = {{"lazy16.wav", WavBytes(ramp, 1, 44100, 1, 16)},
                          {"lazyfloat.wav", WavBytes(ramp, 1, 44100, 3, 32)}};
    for (const Case& c : cases) {
        const auto path = WriteFile(c.name, c.bytes);
        auto clip = AudioClip::Load(path, c.name);
        // Has to come before any SampleAt, since the first read of a sample decodes the clip.
        EXPECT_FALSE(clip->decoded()) << c.name;
        EXPECT_EQ(clip->samples(), 4410) << c.name; // known from the header alone
        EXPECT_NEAR(clip->SampleAt(37, 0), ramp[37], 1e-4f) << c.name;
        EXPECT_TRUE(clip->decoded()) << c.name;
        // 16-bit files stay 16-bit in memory; float files stay float.
        EXPECT_EQ(clip->pcm16().empty(), std::string(c.name) == "lazyfloat.wav") << c.name;
        // Together with the check above, this demands that one buffer is filled and that the other
        // stays empty.
        EXPECT_EQ(clip->floats().empty(), std::string(c.name) == "lazy16.wav") << c.name;
        // Once a device holds a copy the clip lets go of its own and decodes again when read.
        EXPECT_TRUE(clip->ReleaseSamples()) << c.name;
        EXPECT_FALSE(clip->decoded()) << c.name;
        // This read goes back to the file, so the file may be removed only after it.
        EXPECT_NEAR(clip->SampleAt(99, 0), ramp[99], 1e-4f) << c.name;

        // Loaded while the file still exists, so the header is known and the samples are not.
        // Removing the file first would test the missing file case instead.
        auto gone = AudioClip::Load(path, c.name);
        std::filesystem::remove(path);
        std::vector<LogLine> log;
        Log::SetEcho(false);
        Log::SetCapture(&log);
        // Frame 37 of the ramp is 0.37 - 0.5 = -0.13, so a zero here is silence and not the file's
        // own value.
        EXPECT_EQ(gone->SampleAt(37, 0), 0.0f) << c.name;
        EXPECT_EQ(gone->SampleAt(38, 0), 0.0f) << c.name;
        Log::SetCapture(nullptr);
        // The length from the header stands even though the samples can't be had.
        EXPECT_EQ(gone->samples(), 4410) << c.name;
        ASSERT_EQ(log.size(), 1u) << c.name; // once, not per sample
        EXPECT_EQ(log[0].level, LogLevel::Error);
        EXPECT_NE(log[0].text.find("could not be decoded"), std::string::npos) << log[0].text;
    }
}

TEST(AudioClip, OggThroughSox) {
    if (std::system("command -v sox >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "sox is not installed; OGG test skipped";
    std::vector<float> stereo;
    for (float v : Sine(1000, 0.5f, 0.5)) {
        stereo.push_back(v);
        // The right channel is the left one turned over, which makes the product of the two
        // negative wherever there is sound.
        stereo.push_back(-v);
    }
    const auto wav = WriteFile("tone.wav", WavBytes(stereo, 2, 44100, 1, 16));
    const auto ogg = (TempDir() / "tone.ogg").string();
    ASSERT_EQ(std::system(("sox " + wav + " " + ogg + " 2>/dev/null").c_str()), 0);
    auto clip = AudioClip::Load(ogg, "tone");
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 44100);
    EXPECT_NEAR(clip->length(), 0.5f, 0.01f);
    // Lossy, but the level and the opposite phase of the channels survive.
    double sumAbs = 0, sumProduct = 0;
    // Of about 22050 frames the first 2000 and the last 2050 are left out, to keep clear of what
    // the codec does at the ends.
    for (int i = 2000; i < 20000; ++i) {
        sumAbs += std::abs(clip->SampleAt(i, 0));
        sumProduct += clip->SampleAt(i, 0) * clip->SampleAt(i, 1);
    }
    // The mean absolute value of a sine is 2 / pi times its amplitude, here about 0.318.
    EXPECT_NEAR(sumAbs / 18000, 0.5 * 2 / M_PI, 0.02);
    EXPECT_LT(sumProduct, 0);
}

TEST(AudioClip, CreateChecksItsArguments) {
    // 44100 mono samples at 22050 a second last two seconds, so the length must use the given
    // rate.
    auto ok = AudioClip::Create("made", std::vector<float>(44100, 0.25f), 1, 22050);
    EXPECT_FLOAT_EQ(ok->length(), 2.0f);
    EXPECT_FALSE(ok->ReleaseSamples()) << "samples made in code have no file to come back from";
    // The refused release must have left the samples in place.
    EXPECT_FLOAT_EQ(ok->SampleAt(10, 0), 0.25f);
    std::vector<LogLine> log;
    Log::SetEcho(false);
    Log::SetCapture(&log);
    // 100 values don't divide into frames of three channels. Create still returns a clip, an empty
    // one, and logs one line, so callers get no null pointer.
    auto bad = AudioClip::Create("bad", std::vector<float>(100, 0.25f), 3, 44100);
    Log::SetCapture(nullptr);
    EXPECT_EQ(bad->samples(), 0);
    EXPECT_EQ(log.size(), 1u);
}

TEST(AudioClip, LoadsThroughTheAssetManifest) {
    const auto path = WriteFile("asset.wav", WavBytes(Sine(440, 0.5f, 0.3), 1, 44100, 1, 16));
    Assets::Add({"aud_Test", "audio", path, {}});
    auto clip = Assets::Load<AudioClip>("aud_Test");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "aud_Test");
    // The tolerance covers a frame lost when 0.3 * 44100 is cut to a whole number; one frame is
    // about 0.00002 s.
    EXPECT_NEAR(clip->length(), 0.3f, 1e-4f);
    // Compares pointers: the second load must hand back the same clip object.
    EXPECT_EQ(Assets::Load<AudioClip>("aud_Test"), clip); // cached
    // The asset list is global, and an entry left here would be seen by later tests.
    Assets::Clear();
}

} // namespace

// Headroom of the generated sounds: no clip reaches full scale, so the game's mix has room.
#include "Levels.h"
#include "Common.h"
#include "Synth.h"

#include "engine/audio/WavReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace assetgen;

namespace {

// Takes absolute values, so a negative swing counts as much as a positive one. An empty clip gives
// 0.
float PeakOf(const std::vector<float>& samples) {
    float m = 0;
    for (float f : samples) m = std::max(m, std::fabs(f));
    return m;
}

// Converts an amplitude to decibels against a full scale of 1.0, so 0.5 gives about -6.02. The
// floor of 1e-12 makes silence -240 and not minus infinity.
double Db(double linear) { return 20 * std::log10(std::max(linear, 1e-12)); }

// The ceiling with one step of 16-bit rounding.
const double kLimit = DbToLinear(kClipCeilingDb) + 1.0 / 32768;

} // namespace

TEST(AssetgenLevels, GainIsAShareOfTheCeilingAndOutOfRangeIsAnError) {
    const double ceiling = DbToLinear(kClipCeilingDb);
    struct Case {
        const char* recipe;
        double peak; // < 0: an error
    } cases[] = {
        {R"({"gain": 1})", ceiling}, {R"({"gain": 0.5})", 0.5 * ceiling}, {R"({})", 0.8 * ceiling},
        {R"({"gain": 0})", -1},      {R"({"gain": -0.3})", -1},           {R"({"gain": 1.2})", -1},
        {R"({"gain": "loud"})", -1}, {R"({"gain": null})", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recipe);
        float peak = 0;
        // The 0.8 is the gain used when the recipe has none, so {} expects 0.8 times the ceiling.
        // A null is not the same as a missing gain: it is present with the wrong type, and so an
        // error.
        Status st = PeakForGain(json::parse(c.recipe), 0.8, peak);
        if (c.peak < 0) {
            EXPECT_FALSE(st.ok);
            EXPECT_NE(st.error.find("\"gain\""), std::string::npos) << st.error;
        } else {
            ASSERT_TRUE(st.ok) << st.error;
            EXPECT_NEAR(peak, c.peak, 1e-6);
        }
    }
    EXPECT_LT(ceiling, 0.75); // well below full scale
}

// The layers' amplitudes of 4, 3 and 5 add up to 12 before drive and echo, yet with a gain of 1
// the finished sound must peak at the ceiling itself, neither above nor below.
TEST(AssetgenLevels, SynthesizedSoundPeaksAtItsGainHoweverLoudItsLayers) {
    // Layers summing far past full scale, driven, with an echo piling on top.
    json loud = json::parse(R"({"gain": 1, "echo": [0.01, 0.9, 4], "layers": [
        {"wave": "square", "freq": 200, "amp": 4, "dur": 0.2},
        {"wave": "noise", "amp": 3, "dur": 0.2, "drive": 3},
        {"wave": "saw", "freq": 90, "amp": 5, "dur": 0.2}]})");
    Sound s;
    ASSERT_TRUE(SynthesizeSound(loud, 7, 22050, s).ok);
    EXPECT_NEAR(PeakOf(s.samples), DbToLinear(kClipCeilingDb), 1e-4);

    // Only the gain changes, in a recipe that has just worked, so the error can come from nothing
    // else.
    loud["gain"] = 1.5;
    Status st = SynthesizeSound(loud, 7, 22050, s);
    EXPECT_FALSE(st.ok);
    EXPECT_NE(st.error.find("\"gain\""), std::string::npos) << st.error;
}

// Every clip the game can play, read as the game reads it, peaks at the ceiling or under.
TEST(AssetgenLevels, EveryBuiltClipPeaksBelowTheCeiling) {
    // Reads the assets that the build has already made and generates none itself, so they have to
    // be built before this test runs.
    const fs::path assets = VORTELAK_BUILT_ASSETS;
    std::string text;
    ASSERT_TRUE(ReadFile(assets / "manifest.json", text)) << "build the assets first";
    const json manifest = json::parse(text, nullptr, false);
    ASSERT_TRUE(manifest.contains("assets"));
    int checked = 0;
    // Collects every clip that is too loud, so one run lists them all with their levels and does
    // not stop at the first.
    std::string loud;
    for (auto& [name, entry] : manifest["assets"].items()) {
        if (entry.value("type", std::string()) != "audio") continue;
        const std::string file = entry.value("file", std::string());
        std::string bytes;
        ASSERT_TRUE(ReadFile(assets / file, bytes)) << name << ": " << file;
        // A view into bytes without a copy, so bytes has to stay alive and unchanged until the
        // decoding is done.
        std::span<const uint8_t> span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        engine::DecodedAudio audio;
        std::string error;
        // The file ending picks the decoder, and whatever does not end in .ogg is read as WAV.
        // Audio in a third format would therefore fail the decoding check below.
        const bool ogg = file.ends_with(".ogg");
        ASSERT_TRUE(ogg ? engine::DecodeOgg(span, audio, error) : engine::DecodeWav(span, audio, error))
            << name << ": " << error;
        const float peak = PeakOf(audio.samples);
        if (peak > kLimit) loud += "  " + name + " peaks at " + std::to_string(Db(peak)) + " dBFS\n";
        ++checked;
    }
    EXPECT_TRUE(loud.empty()) << "clips above the " << kClipCeilingDb << " dBFS ceiling:\n" << loud;
    // Without a minimum, a manifest with no audio entries would pass, because the loop would have
    // nothing to check.
    EXPECT_GT(checked, 50) << "the manifest lists too few sounds";
}

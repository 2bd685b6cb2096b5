// The fuzz corpus replayed: every seed and every input that once crashed a reader goes through its
// target again, whole and cut at a few places, and nothing may crash.
#include "fuzz/FuzzTargets.h"

#include "engine/audio/WavReader.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace fs = std::filesystem;

namespace {

TEST(FuzzReplay, EveryTargetHasSeedsAndTakesThemWholeAndCut) {
    for (const fuzz::NamedTarget& t : fuzz::Targets()) {
        const fs::path dir = fs::path(VORTELAK_FUZZ_CORPUS) / t.name;
        int inputs = 0;
        if (fs::is_directory(dir)) {
            for (const auto& entry : fs::directory_iterator(dir)) {
                if (!entry.is_regular_file()) continue;
                std::ifstream in(entry.path(), std::ios::binary);
                const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                                 std::istreambuf_iterator<char>());
                for (size_t keep : {bytes.size(), bytes.size() / 2, bytes.size() / 7, size_t{1}, size_t{0}})
                    t.run(bytes.data(), std::min(keep, bytes.size()));
                ++inputs;
            }
        }
        EXPECT_GT(inputs, 0) << "no seeds for \"" << t.name << "\" in " << dir;
    }
}

// Lengths in a comment header that the pages' checksums vouch for but the packet cannot hold: the
// decoder would allocate them (gigabytes) before reading, so the reader refuses the stream first.
TEST(FuzzReplay, AnOggWithFalseCommentLengthsIsRefusedBeforeTheDecoder) {
    std::ifstream in(fs::path(VORTELAK_FUZZ_CORPUS) / "ogg" / "crash-comment-length", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    engine::DecodedAudio out;
    std::string error;
    EXPECT_FALSE(engine::DecodeOgg(bytes, out, error));
    EXPECT_NE(error.find("comment"), std::string::npos) << error;
    int channels = 0, frequency = 0;
    size_t frames = 0;
    EXPECT_FALSE(engine::ProbeOgg(bytes, channels, frequency, frames, error));
}

} // namespace

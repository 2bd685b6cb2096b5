// The fuzz corpus replayed: every seed and every input that once crashed a reader goes through its
// target again, whole and cut at a few places, and nothing may crash.
#include "fuzz/FuzzTargets.h"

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

} // namespace

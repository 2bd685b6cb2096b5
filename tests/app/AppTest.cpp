/*
 * Checks the application helpers for text files, paths, links and quitting. Tests that touch the
 * disk, the log or the engine make their own Fixture, while PathCombine needs none because it
 * works on the strings alone.
 */
#include "Fixture.h"

#include "engine/app/App.h"
#include "engine/app/HeadlessLoop.h"

#include <fstream>
#include <gtest/gtest.h>

using engine::App;

namespace {

TEST(AppTest, WriteAllTextWritesUtf8WithoutByteOrderMarkAndReportsFailure) {
    vtest::Fixture f;
    const std::string path = App::PathCombine(f.dataDir(), "BossFight_Bilgi.txt");
    ASSERT_TRUE(App::WriteAllText(path, "Boss açıldı: ğüşiöç"));
    // Binary mode keeps the stream from translating line endings, so the comparison sees the bytes
    // as written.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes, "Boss açıldı: ğüşiöç");
    // 0xEF is the first byte of the UTF-8 byte-order mark.
    EXPECT_NE(static_cast<unsigned char>(bytes[0]), 0xEF) << "no byte-order mark";
    std::string error;
    // The parent folders do not exist, so the write must fail and fill in `error`.
    EXPECT_FALSE(App::WriteAllText(f.dataDir() + "/no/such/folder/x.txt", "x", &error));
    EXPECT_FALSE(error.empty());
}

// A separator is added only between two non-empty parts and not doubled after "a/"; ".." stays in
// the result.
TEST(AppTest, PathCombineJoinsWithoutNormalising) {
    const std::pair<std::pair<const char*, const char*>, const char*> cases[] = {
        {{"a", "b"}, "a/b"},
        {{"a/", "b"}, "a/b"},
        {{"a/../c", "d.json"}, "a/../c/d.json"},
        {{"", "b"}, "b"},
        {{"a", ""}, "a"}};
    for (auto& [in, out] : cases) EXPECT_EQ(App::PathCombine(in.first, in.second), out);
}

TEST(AppTest, OnlyPlainWebLinksAreOpened) {
    vtest::Fixture f;
    // Covers other schemes, a space, a line break and an empty string; the https entry fails only
    // for its line break.
    for (const char* bad :
         {"file:///etc/passwd", "javascript:alert(1)", "http://x y", "ftp://host", "https://a\nb", ""}) {
        EXPECT_FALSE(App::OpenURL(bad)) << bad;
    }
    EXPECT_TRUE(f.LogContains("only plain http and https links", engine::LogLevel::Warning));
    EXPECT_FALSE(App::isEditor());
}

TEST(AppTest, HeadlessRunStopsOnQuit) {
    vtest::Fixture f;
    engine::HeadlessRun run;
    run.frames = 10;
    EXPECT_EQ(engine::RunHeadless(f.engine(), run), 10);
    // Quit comes before the second run, which must therefore return 0 frames although 10 are asked
    // for.
    App::Quit();
    EXPECT_EQ(engine::RunHeadless(f.engine(), run), 0);
}

} // namespace

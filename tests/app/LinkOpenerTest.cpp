// The link opener: which links pass the check, and that a passing link reaches the opener whole as
// one argument while a refused one never does.
#include "Fixture.h"

#include "engine/app/App.h"
#include "engine/app/LinkOpener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::LinkOpener;

// The good links show how much the check must let through: a port, a query, escapes, a fragment
// and punctuation in the path. Most of the bad ones break a single rule, so the link printed on a
// failure points at the rule that changed.
TEST(LinkOpener, OnlyPlainWebLinksPassTheCheck) {
    const char* good[] = {
        "https://www.youtube.com/",
        "http://example.org",
        "https://example.org:8443/a/b?c=d&e=%20f#top",
        "https://www.youtube.com/watch?v=dQw4w9WgXcQ&t=1s",
        "https://a-b.example/~user/(x)/[y]/*!$',;=+@:",
    };
    for (const char* url : good) EXPECT_TRUE(LinkOpener::IsWebLink(url)) << url;
    // The prefix is 20 characters long, so the link is kMaxLength + 20 characters. It is well
    // formed otherwise, which leaves its length as the only reason to refuse it.
    const std::string tooLong = "https://example.org/" + std::string(LinkOpener::kMaxLength, 'a');
    const char* bad[] = {
        "",
        "https://",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "ftp://host",
        "HTTPS://upper.example",        // the schemes are written in lower case
        "https://user:pw@example.org/", // no user part
        "https://-flag.example/",
        "https://.example/",
        "https://example.org:/x",
        "https://example.org:123456/",
        "https://example.org x",
        "https://example.org/a b",
        "https://example.org/a\nb",
        "https://example.org/\"quoted\"",
        "https://example.org/<tag>",
        "https://example.org/`cmd`",
        "https://example.org/$(id)|x;y^z{}",
        "https://example.org/%zz",
        "https://example.org/%4",
        "https://exa\x7fmple.org/",
        "https://ex\xc3\xa4mple.org/",
        "https://example.org\\evil",
    };
    for (const char* url : bad) EXPECT_FALSE(LinkOpener::IsWebLink(url)) << url;
    EXPECT_FALSE(LinkOpener::IsWebLink(tooLong));
}

TEST(LinkOpener, PassingLinksReachTheOpenerWholeAndRefusedOnesNever) {
    vtest::Fixture f;
    std::vector<std::string> opened;
    LinkOpener::SetOpenerForTests([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    EXPECT_TRUE(engine::App::OpenURL("https://example.org/a?b=c&d=e"));
    EXPECT_FALSE(engine::App::OpenURL("https://example.org/a|b"));
    EXPECT_FALSE(engine::App::OpenURL("mailto:someone@example.org"));
    LinkOpener::SetOpenerForTests({});
    // Three links were asked for and one was recorded, so neither refused link got as far as the
    // opener.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://example.org/a?b=c&d=e");
    EXPECT_TRUE(f.LogContains("only plain http and https links", engine::LogLevel::Warning));
}

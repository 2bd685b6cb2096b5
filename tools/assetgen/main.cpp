// assetgen: builds the game's textures, sprites, sounds, songs and video from content/.
#include "Build.h"
#include "SceneCheck.h"

#include <cstdio>
#include <cstring>

using namespace assetgen;

namespace {
void Usage() {
    std::fprintf(stderr,
                 "usage: assetgen --content DIR --out DIR [--only NAME...] [--jobs N] [--force] [--quiet]\n"
                 "       assetgen --check-scenes DIR... --manifest FILE\n");
}
} // namespace

// Reads all options first, then either checks scenes or builds; --check-scenes takes precedence
// when build options are given too. The exit code is 0 for success or help, 1 when the build or
// the check reports problems, and 2 for wrong usage or a manifest that can't be read or parsed.
int main(int argc, char** argv) {
    BuildContext ctx;
    BuildOptions opt;
    std::vector<fs::path> sceneDirs;
    fs::path manifestFile;
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves i past the value it returns, so the main loop doesn't see that value as an option.
        auto next = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "assetgen: %s needs %s\n", a.c_str(), what);
                std::exit(2);
            }
            return argv[++i];
        };
        // Collects arguments up to the next one starting with "--": "--only a b --force" adds a
        // and b, then leaves --force to the main loop. Repeating an option extends its list.
        auto takeList = [&](auto&& add) {
            while (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) add(argv[++i]);
        };
        if (a == "--content")
            ctx.contentDir = next("a folder");
        else if (a == "--out")
            ctx.outDir = next("a folder");
        else if (a == "--jobs")
            opt.jobs = unsigned(std::max(0, std::atoi(next("a number"))));
        else if (a == "--force")
            opt.force = true;
        else if (a == "--quiet")
            opt.quiet = true;
        else if (a == "--soundfont")
            ctx.soundfont = next("a .sf2 file");
        else if (a == "--only")
            takeList([&](const char* s) { opt.only.push_back(s); });
        else if (a == "--check-scenes") {
            check = true;
            takeList([&](const char* s) { sceneDirs.push_back(s); });
        } else if (a == "--manifest")
            manifestFile = next("a file");
        else if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else {
            std::fprintf(stderr, "assetgen: unknown option %s\n", a.c_str());
            Usage();
            return 2;
        }
    }
    if (check) {
        // An explicit --manifest wins; otherwise the one in the --out folder is used, if that was
        // given.
        if (manifestFile.empty() && !ctx.outDir.empty()) manifestFile = ctx.outDir / "manifest.json";
        std::string text;
        if (manifestFile.empty() || !ReadFile(manifestFile, text)) {
            std::fprintf(
                stderr,
                "assetgen: cannot read the manifest %s (build the assets first, or pass --manifest)\n",
                manifestFile.string().c_str());
            return 2;
        }
        // With exceptions turned off, bad JSON comes back as a discarded value, which the next
        // test catches.
        json manifest = json::parse(text, nullptr, false);
        if (manifest.is_discarded()) {
            std::fprintf(stderr, "assetgen: %s is not valid JSON; rebuild the assets\n",
                         manifestFile.string().c_str());
            return 2;
        }
        std::vector<std::string> errors;
        auto missing = FindMissingAssets(sceneDirs, manifest, errors);
        // Errors from the check itself are listed apart from missing assets, and either kind makes
        // the exit code 1. With no missing names the summary can thus still read "0 missing" while
        // the check fails.
        for (const auto& e : errors) std::fprintf(stderr, "assetgen: %s\n", e.c_str());
        for (const auto& m : missing)
            std::fprintf(
                stderr,
                "assetgen: %s: asset \"%s\" is not in the manifest; add it to content/ or fix the name\n",
                m.file.c_str(), m.name.c_str());
        std::printf("assetgen: checked scene references, %zu missing\n", missing.size());
        return missing.empty() && errors.empty() ? 0 : 1;
    }
    // Tested only after the check mode has returned, because checking scenes needs no content
    // folder.
    if (ctx.contentDir.empty() || ctx.outDir.empty()) {
        Usage();
        return 2;
    }
    // Build errors come back as a list, so the totals are printed even after a failure and the
    // exit code depends on whether that list is empty.
    BuildSummary s = RunBuild(ctx, opt);
    for (const auto& e : s.errors) std::fprintf(stderr, "assetgen: error: %s\n", e.c_str());
    std::printf("assetgen: %zu assets, %zu rebuilt, %.2f s\n", s.total, s.rebuilt, s.seconds);
    return s.errors.empty() ? 0 : 1;
}

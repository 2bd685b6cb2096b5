#pragma once
// Shared small types of the asset generator.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace assetgen {

namespace fs = std::filesystem;
using json = nlohmann::json;

/// Outcome of one step: ok, or a message saying what is wrong and what to fix.
struct Status {
    bool ok = true;
    std::string error;
    static Status Ok() { return {}; }
    static Status Fail(std::string msg) { return {false, std::move(msg)}; }
};

/// One asset to build: its name, kind, recipe and where the recipe came from.
struct AssetJob {
    std::string name;
    std::string kind;             ///< art, voice, sfx, music, midi, video, font, soundfont
    json recipe;                  ///< the description (already merged with shared parts)
    std::string sourceFile;       ///< content file holding the description, for error messages
    std::vector<fs::path> inputs; ///< outside files whose bytes the result depends on
};

/// What a finished job adds to the manifest and which files it wrote (relative to the output folder).
struct AssetResult {
    Status status;
    json entry;
    std::vector<std::string> files;
};

/// Settings shared by every job of one run.
struct BuildContext {
    fs::path contentDir;
    fs::path outDir;
    fs::path tempDir;
    std::string espeak = "espeak-ng";
    std::string sox = "sox";
    fs::path soundfont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    fs::path fontDir = "/usr/share/fonts/truetype/dejavu";
};

/// Reads a whole file into a string; false when it cannot be read.
bool ReadFile(const fs::path& path, std::string& out);
/// Writes bytes to a file through a temporary name so a half-written file is never left behind.
Status WriteFileAtomic(const fs::path& path, const void* data, size_t size);

} // namespace assetgen

/*
 * Gathers JSON files from the given paths, parses each one and walks it for "asset" strings that
 * the manifest lacks. Missing names go into the returned list; files that can't be read or parsed
 * go into `errors`, and the scan carries on with the next.
 */
#include "SceneCheck.h"

#include <algorithm>
#include <cstdio>

namespace assetgen {

namespace {
// Descends into every child, including those of an object that has an "asset" itself, so nested
// references are found. A name used twice is listed twice.
void Walk(const json& v, const std::string& file, const json& assets, std::vector<MissingAsset>& out) {
    if (v.is_object()) {
        auto it = v.find("asset");
        if (it != v.end() && it->is_string() && !assets.contains(it->get<std::string>()))
            out.push_back({file, it->get<std::string>()});
        for (const auto& [k, child] : v.items()) Walk(child, file, assets, out);
    } else if (v.is_array()) {
        for (const json& child : v) Walk(child, file, assets, out);
    }
}
} // namespace

std::vector<MissingAsset> FindMissingAssets(const std::vector<fs::path>& dirs, const json& manifest,
                                            std::vector<std::string>& errors) {
    std::vector<MissingAsset> out;
    // A manifest that isn't an object counts as having no assets.
    const json assets = manifest.is_object() ? manifest.value("assets", json::object()) : json::object();
    std::vector<fs::path> files;
    for (const fs::path& d : dirs) {
        std::error_code ec;
        if (fs::is_regular_file(d, ec)) {
            // A file named directly is taken whatever its extension.
            files.push_back(d);
            continue;
        }
        if (!fs::is_directory(d, ec)) {
            // A folder nobody has written yet holds no references.
            std::fprintf(stderr, "assetgen: note: %s does not exist, nothing to check there\n",
                         d.string().c_str());
            continue;
        }
        for (auto it = fs::recursive_directory_iterator(d, ec); it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (ec) break;
            if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
        }
    }
    // Directory order is unspecified; sorting keeps the report's order stable.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        std::string text;
        if (!ReadFile(f, text)) {
            errors.push_back(f.string() + ": cannot be read");
            continue;
        }
        // With exceptions turned off, bad input yields a discarded value.
        json doc = json::parse(text, nullptr, false);
        if (doc.is_discarded()) {
            errors.push_back(f.string() + ": not valid JSON");
            continue;
        }
        Walk(doc, f.string(), assets, out);
    }
    return out;
}

} // namespace assetgen

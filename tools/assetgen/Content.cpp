/*
 * Turns the content folder into a flat list of build jobs. Each pass of the collector reads one
 * subfolder, merges shared settings into every recipe so that it stands on its own, and hands it
 * to Add, which checks the name. Problems are appended to the caller's error list and the pass
 * moves on, so one run can report many of them. Art pictures are also kept by name, because videos
 * need their recipes later.
 */
#include "Content.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>

namespace assetgen {

namespace {

// A missing folder gives an empty list, so a project need not have every kind of content.
// Subfolders are not searched. Directory order is unspecified, so sorting keeps the job order, and
// which file first claims a name, the same on each run.
std::vector<fs::path> JsonFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".json") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// When this returns false the error has already been added, so callers just skip the file.
bool LoadJson(const fs::path& file, json& out, std::vector<std::string>& errors) {
    std::string text;
    if (!ReadFile(file, text)) {
        errors.push_back(file.string() + ": cannot be read");
        return false;
    }
    try {
        out = json::parse(text);
    } catch (const json::parse_error& e) {
        errors.push_back(file.string() + ": not valid JSON (" + e.what() + "); fix the syntax at that byte");
        return false;
    }
    if (!out.is_object()) {
        errors.push_back(file.string() + ": the top level must be a JSON object");
        return false;
    }
    return true;
}

// The whole name must match, so "a/b" and an empty name are refused. RunBuild uses the name as a
// folder below its temp folder, so a path separator must not get through.
bool ValidName(const std::string& n) {
    static const std::regex re("[A-Za-z0-9_.-]+");
    return std::regex_match(n, re);
}

class Collector {
public:
    Collector(const BuildContext& ctx, std::vector<std::string>& errors) : ctx_(ctx), errors_(errors) {}

    // All kinds share one set of names because the manifest and the cache are keyed by name alone:
    // a sound and a picture cannot both be "door". The first job keeps the name and later ones are
    // reported and dropped.
    void Add(AssetJob job) {
        if (!ValidName(job.name)) {
            errors_.push_back(job.sourceFile + ": asset name \"" + job.name +
                              "\" may only use letters, digits, '_', '-' and '.'");
            return;
        }
        auto it = owner_.find(job.name);
        if (it != owner_.end()) {
            errors_.push_back(job.sourceFile + ": asset name \"" + job.name + "\" is already used in " +
                              it->second + "; names must be unique across all assets");
            return;
        }
        owner_[job.name] = job.sourceFile;
        jobs_.push_back(std::move(job));
    }

    // Colours are merged from three levels, and the later one wins: palette.json, then the file,
    // then the asset. If palette.json sets "red" to "#f00" and the file sets it to "#c00", an
    // asset without its own "red" gets "#c00", while colours the file does not name stay as they
    // were.
    void Art() {
        json globalPalette = json::object();
        fs::path palFile = ctx_.contentDir / "art" / "palette.json";
        json pal;
        // The shared palette is optional, so only a file that exists but cannot be loaded adds an
        // error.
        if (fs::exists(palFile) && LoadJson(palFile, pal, errors_))
            globalPalette = pal.value("palette", json::object());
        for (const fs::path& f : JsonFiles(ctx_.contentDir / "art")) {
            if (f.filename() == "palette.json") continue;
            json doc;
            if (!LoadJson(f, doc, errors_)) continue;
            json palette = globalPalette;
            if (doc.contains("palette") && doc["palette"].is_object()) palette.update(doc["palette"]);
            json parts = doc.value("parts", json::object());
            if (!doc.contains("assets") || !doc["assets"].is_object()) {
                errors_.push_back(f.string() + ": needs an \"assets\" object mapping names to recipes");
                continue;
            }
            for (auto& [name, rc] : doc["assets"].items()) {
                if (!rc.is_object()) {
                    errors_.push_back(f.string() + ": asset \"" + name + "\" must be an object");
                    continue;
                }
                json recipe = rc;
                json p = palette;
                if (rc.contains("palette") && rc["palette"].is_object()) p.update(rc["palette"]);
                // The merged palette and parts go into the recipe itself, so they are hashed with
                // it. Changing one shared colour therefore rebuilds the pictures that inherit it,
                // even those that do not draw with it.
                recipe["palette"] = p;
                recipe["parts"] = parts;
                // With "views" at 16 the step is 22.5 degrees, so i = 3 gives angle 67.5 and the
                // suffix "03". Each view is an asset of its own, and the plain name is then not
                // defined. Zero or less gives a single asset without an angle.
                int views = rc.value("views", 0);
                if (views > 0) {
                    for (int i = 0; i < views; ++i) {
                        json v = recipe;
                        v["angle"] = 360.0 * i / views;
                        char buf[16];
                        std::snprintf(buf, sizeof buf, "%02d", i);
                        Add({name + buf,
                             "art",
                             v,
                             f.string(),
                             {ctx_.fontDir / "DejaVuSans.ttf", ctx_.fontDir / "DejaVuSans-Bold.ttf"}});
                        art_[name + buf] = v;
                    }
                } else {
                    Add({name,
                         "art",
                         recipe,
                         f.string(),
                         {ctx_.fontDir / "DejaVuSans.ttf", ctx_.fontDir / "DejaVuSans-Bold.ttf"}});
                    art_[name] = recipe;
                }
            }
        }
    }

    // The file's "voice" object holds the defaults, and a line's own "voice" overrides single keys
    // of it. A line that fails a check is reported and skipped, and the rest of the file still
    // counts.
    void Lines() {
        for (const fs::path& f : JsonFiles(ctx_.contentDir / "lines")) {
            json doc;
            if (!LoadJson(f, doc, errors_)) continue;
            json voice = doc.value("voice", json::object());
            if (!doc.contains("lines") || !doc["lines"].is_array()) {
                errors_.push_back(f.string() + ": needs a \"lines\" list of {\"clip\", \"lang\", \"words\"}");
                continue;
            }
            for (const json& line : doc["lines"]) {
                if (!line.is_object() || !line.contains("clip") || !line["clip"].is_string() ||
                    !line.contains("words") || !line["words"].is_string()) {
                    errors_.push_back(f.string() + ": every line needs \"clip\" and \"words\" strings, got " +
                                      line.dump().substr(0, 80));
                    continue;
                }
                // A line without "lang" is accepted as Turkish.
                std::string lang = line.value("lang", std::string("tr"));
                if (lang != "tr" && lang != "en") {
                    errors_.push_back(f.string() + ": line \"" + line["clip"].get<std::string>() +
                                      "\" has language \"" + lang + "\"; use \"tr\" or \"en\"");
                    continue;
                }
                // The translations are for captions only: they do not change the voice.
                json spoken = line;
                spoken.erase("en");
                spoken.erase("tr");
                json recipe = {{"voice", voice}, {"line", spoken}};
                if (line.contains("voice") && line["voice"].is_object())
                    recipe["voice"].update(line["voice"]);
                Add({line["clip"], "voice", recipe, f.string(), {}});
            }
        }
    }

    // Reads the folders that share one layout: an object under key that maps names to recipes. For
    // the songs, folder is "music", key is "songs" and kind is "music".
    void Named(const char* folder, const char* key, const std::string& kind) {
        for (const fs::path& f : JsonFiles(ctx_.contentDir / folder)) {
            json doc;
            if (!LoadJson(f, doc, errors_)) continue;
            if (!doc.contains(key) || !doc[key].is_object()) {
                errors_.push_back(f.string() + ": needs a \"" + key +
                                  "\" object mapping names to descriptions");
                continue;
            }
            for (auto& [name, rc] : doc[key].items()) {
                if (!rc.is_object()) {
                    errors_.push_back(f.string() + ": \"" + name + "\" must be an object");
                    continue;
                }
                std::string k = kind;
                std::vector<fs::path> inputs;
                if (kind == "music") {
                    // A song whose "output" is "midi" becomes a midi job; any other value, or
                    // none, gives music. Only music lists the soundfont as an input, so replacing
                    // that file does not rebuild the midi jobs.
                    k = rc.value("output", std::string("audio")) == "midi" ? "midi" : "music";
                    if (k == "music") inputs.push_back(ctx_.soundfont);
                }
                if (kind == "video") {
                    // Videos can draw text as pictures do, so a changed font file has to change
                    // their hash too.
                    inputs = {ctx_.fontDir / "DejaVuSans.ttf", ctx_.fontDir / "DejaVuSans-Bold.ttf"};
                    pendingVideos_.push_back(jobs_.size());
                }
                Add({name, k, rc, f.string(), inputs});
            }
        }
    }

    // Needs both the art pictures and the video jobs, and must finish before the jobs are hashed.
    // A layer names a picture as Art stored it, so one view of a turning figure needs its number,
    // as in "ship03". A picture used by several layers is stored once. An unknown name adds an
    // error but the video stays in the list.
    void ResolveVideoArt() {
        // Videos draw art pictures by name; copy their recipes in so a change there rebuilds the video.
        for (AssetJob& job : jobs_) {
            if (job.kind != "video") continue;
            json used = json::object();
            for (const json& layer : job.recipe.value("layers", json::array())) {
                if (!layer.is_object() || !layer.contains("art")) continue;
                std::string n = layer["art"].is_string() ? layer["art"].get<std::string>() : "";
                auto it = art_.find(n);
                if (it == art_.end())
                    errors_.push_back(job.sourceFile + ": video \"" + job.name + "\" uses art \"" + n +
                                      "\" which no content/art file defines");
                else
                    used[n] = it->second;
            }
            job.recipe["_art"] = used;
        }
    }

    // Runs after the content passes, so a content asset that already uses one of these names keeps
    // it and the built-in one is reported as the duplicate.
    void Builtins() {
        auto copyJob = [&](const std::string& name, const std::string& kind, const fs::path& file) {
            std::error_code ec;
            // A missing file gives only a warning, not an entry in the error list, so the run can
            // go on without that asset.
            if (!fs::exists(file, ec)) {
                std::fprintf(
                    stderr,
                    "assetgen: warning: %s not found, asset \"%s\" is left out (install its package)\n",
                    file.string().c_str(), name.c_str());
                return;
            }
            // The file is named twice: the recipe tells the copy step where to read, and the input
            // puts its bytes into the hash.
            Add({name, kind, json{{"source", file.string()}}, "(built in)", {file}});
        };
        copyJob("DejaVuSans", "font", ctx_.fontDir / "DejaVuSans.ttf");
        copyJob("DejaVuSans-Bold", "font", ctx_.fontDir / "DejaVuSans-Bold.ttf");
        copyJob("TimGM6mb", "soundfont", ctx_.soundfont);
    }

    // Leaves the collector without its jobs, so call it last.
    std::vector<AssetJob> Take() { return std::move(jobs_); }

private:
    // Both references must outlive the collector.
    const BuildContext& ctx_;
    std::vector<std::string>& errors_;
    std::vector<AssetJob> jobs_;
    // Maps each accepted asset name to the content file that claimed it, for the duplicate
    // message.
    std::map<std::string, std::string> owner_;
    // Finished art recipes by asset name, with palette, parts and angle filled in, ready to be
    // copied into videos.
    std::map<std::string, json> art_;
    std::vector<size_t> pendingVideos_;
};

} // namespace

std::vector<AssetJob> CollectJobs(const BuildContext& ctx, std::vector<std::string>& errors) {
    Collector c(ctx, errors);
    c.Art();
    c.Lines();
    c.Named("sfx", "sounds", "sfx");
    c.Named("music", "songs", "music");
    c.Named("video", "videos", "video");
    // Goes after the art and video passes, since it looks up pictures from the first and edits
    // jobs from the second.
    c.ResolveVideoArt();
    c.Builtins();
    return c.Take();
}

} // namespace assetgen

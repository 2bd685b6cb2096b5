/*
 * Keeps typed preferences in one in-memory store and mirrors them to a JSON file. Open fills the
 * store from the file, or from its .bak when the file is missing or damaged; getters and setters
 * touch memory only, and Save writes it all out. The dirty flag ties these together: changes set
 * it, Save does nothing without it, and a successful Save clears it. Open supplies the path and
 * drops what was in memory, so it comes before any values meant for that file are set.
 */
#include "engine/app/Prefs.h"
#include "engine/core/FileWrite.h"

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>
#include <variant>

namespace engine {
namespace {

using Value = std::variant<int, float, std::string>;
// The values in memory, the file they belong to, and whether they have changes that file still
// lacks.
struct Store {
    std::map<std::string, Value> values;
    std::string path;
    bool dirty = false;
};
// The one store behind all Prefs methods, built on first use.
Store& S() {
    static Store s;
    return s;
}

// Flushes the folder that holds the file, because a rename changes the folder's entries and
// flushing the file alone does not make that last through a power cut. It is a best effort: a
// folder that can't be opened is passed over.
void SyncFolder(const std::string& file) {
    const std::string dir = std::filesystem::path(file).parent_path().string();
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

std::string Serialise(const std::map<std::string, Value>& values) {
    nlohmann::json j;
    j["version"] = 1;
    // Starts as an empty object, not null, so that a store without entries is still read back by
    // Parse instead of counting as Damaged.
    nlohmann::json& v = j["values"] = nlohmann::json::object();
    for (auto& [k, val] : values) {
        if (auto* i = std::get_if<int>(&val))
            v[k] = {{"type", "int"}, {"value", *i}};
        else if (auto* f = std::get_if<float>(&val))
            v[k] = {{"type", "float"}, {"value", *f}};
        else
            v[k] = {{"type", "string"}, {"value", std::get<std::string>(val)}};
    }
    return j.dump(1) + "\n";
}

// Open treats the two failures differently: a Damaged file is moved aside first, a Missing one is
// not. Both then lead to the backup.
enum class ReadStatus { Missing, Damaged, Read };

// One stored entry as a value; false (with `why`) when it cannot be one, so the caller skips it.
bool ReadEntry(const nlohmann::json& e, Value& out, std::string& why) {
    if (!e.is_object() || !e.contains("type") || !e.contains("value")) {
        why = "it has no type and value";
        return false;
    }
    // A type that is not a string becomes "", which matches none of the cases below and ends in
    // the last message.
    const std::string t = e["type"].is_string() ? e["type"].get<std::string>() : "";
    const auto& val = e["value"];
    if (t == "int" && val.is_number_integer()) {
        if (!JsonIs<int>(val)) {
            why = "its whole number does not fit an int";
            return false;
        }
        out = val.get<int>();
        return true;
    }
    // is_number also takes whole numbers, so 3 stored as "float" loads as 3.0; the reverse, 3.0
    // stored as "int", is skipped.
    if (t == "float" && val.is_number()) {
        if (!JsonIs<float>(val)) {
            why = "its number is out of a float's range";
            return false;
        }
        out = val.get<float>();
        return true;
    }
    if (t == "string" && val.is_string()) {
        out = val.get<std::string>();
        return true;
    }
    why = "its value is not of its type \"" + t + "\"";
    return false;
}

// Reads a store file entry by entry: an entry that cannot be read is skipped with a log line and
// the rest load; `skipped` counts them. Damaged means the file as a whole cannot be read.
ReadStatus Parse(const std::string& path, std::map<std::string, Value>& out, int& skipped) {
    skipped = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) return ReadStatus::Missing;
    std::stringstream ss;
    ss << in.rdbuf();
    // The false turns exceptions off: bad JSON gives a discarded value, which the next check
    // reports as Damaged.
    auto j = nlohmann::json::parse(ss.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("values") || !j["values"].is_object())
        return ReadStatus::Damaged;
    // Cleared only once the file as a whole is known to be readable, so a Missing or Damaged
    // result leaves the caller's map as it was.
    out.clear();
    for (auto& [k, e] : j["values"].items()) {
        Value v;
        std::string why;
        if (ReadEntry(e, v, why)) {
            out[k] = std::move(v);
        } else {
            ++skipped;
            Log::Warning("Preference \"" + k + "\" in " + path + " is skipped: " + why +
                         ". The other preferences load; this one takes its default.");
        }
    }
    return ReadStatus::Read;
}

// A name for a damaged file, stamped with the UTC time. If that name is taken, -1, -2 and so on
// are added until one is free, so an earlier damaged file is not overwritten.
std::string DatedName(const std::string& path) {
    const std::time_t now = std::time(nullptr);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", std::gmtime(&now));
    std::string name = path + ".damaged-" + buf;
    for (int i = 1; std::filesystem::exists(name); ++i)
        name = path + ".damaged-" + buf + "-" + std::to_string(i);
    return name;
}

void Set(const std::string& key, Value v) {
    Store& s = S();
    auto it = s.values.find(key);
    // An equal value leaves the store clean and saves a disk write. Variants are equal only when
    // their types match too, so int 1 over float 1.0 counts as a change.
    if (it != s.values.end() && it->second == v) return;
    s.values[key] = std::move(v);
    s.dirty = true;
}

} // namespace

// The stored type must match: a key written by SetFloat gives the fallback here, with no
// conversion. The other getters work the same way.
int Prefs::GetInt(const std::string& key, int fallback) {
    auto it = S().values.find(key);
    if (it == S().values.end()) return fallback;
    auto* v = std::get_if<int>(&it->second);
    return v ? *v : fallback;
}

float Prefs::GetFloat(const std::string& key, float fallback) {
    auto it = S().values.find(key);
    if (it == S().values.end()) return fallback;
    auto* v = std::get_if<float>(&it->second);
    return v ? *v : fallback;
}

std::string Prefs::GetString(const std::string& key, const std::string& fallback) {
    auto it = S().values.find(key);
    if (it == S().values.end()) return fallback;
    auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : fallback;
}

void Prefs::SetInt(const std::string& key, int value) { Set(key, value); }
void Prefs::SetFloat(const std::string& key, float value) {
    // The file could not hold it (JSON has no infinity), and the next start would lose it anyway.
    if (!std::isfinite(value)) {
        Log::Warning("Preference \"" + key + "\" is not stored: " + std::to_string(value) +
                     " is not a finite number; it keeps its previous value.");
        return;
    }
    Set(key, value);
}
void Prefs::SetString(const std::string& key, const std::string& value) { Set(key, value); }
bool Prefs::HasKey(const std::string& key) { return S().values.count(key) > 0; }

void Prefs::DeleteKey(const std::string& key) {
    // erase returns how many entries went, so deleting an unknown key does not cause a save.
    if (S().values.erase(key)) S().dirty = true;
}

// Writes everything to a temporary file, flushes it, then swaps it in by renames. On each failure
// dirty stays set, so a later Save tries again.
bool Prefs::Save() {
    Store& s = S();
    if (!s.dirty) return true;
    // Before Open there is no file to write to; the changes stay in memory.
    if (s.path.empty()) return false;
    std::error_code ec;
    // An error here is not checked, since opening the temporary file below then fails and is
    // logged.
    std::filesystem::create_directories(std::filesystem::path(s.path).parent_path(), ec);
    // It sits beside the store because a rename can't cross file systems.
    const std::string tmp = s.path + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error("Cannot write preferences to " + tmp + " (" + std::strerror(errno) +
                   "): check the folder's permissions and free space.");
        return false;
    }
    // The flush must come before the renames, or a power cut could leave the new name on a file
    // whose contents never reached the disk.
    const bool wrote = WriteFully(fd, Serialise(s.values)) && ::fsync(fd) == 0;
    ::close(fd);
    if (!wrote) {
        Log::Error("Writing preferences to " + tmp + " failed (" + std::strerror(errno) +
                   "); the old file is kept.");
        ::unlink(tmp.c_str());
        return false;
    }
    // Keep the previous file as the backup, then move the new one in; both steps are renames, so the
    // store is never truncated in place.
    if (std::filesystem::exists(s.path, ec)) {
        const std::string bak = s.path + ".bak";
        if (::rename(s.path.c_str(), bak.c_str()) != 0)
            Log::Warning("Could not keep a backup of " + s.path + " (" + std::strerror(errno) + ").");
    }
    // Between the two renames no file has the main name. If the program stops there, the next Open
    // finds it Missing and loads the .bak.
    if (::rename(tmp.c_str(), s.path.c_str()) != 0) {
        Log::Error("Could not move new preferences into " + s.path + " (" + std::strerror(errno) +
                   "); the backup file holds the previous values.");
        ::unlink(tmp.c_str());
        return false;
    }
    SyncFolder(s.path);
    s.dirty = false;
    return true;
}

void Prefs::Open(const std::string& path) {
    Store& s = S();
    // Unsaved changes go to the old file, so this must run before the path is replaced and the
    // values are cleared.
    if (s.dirty && !s.path.empty()) Save();
    s.path = path;
    s.values.clear();
    s.dirty = false;
    // A temporary file is never the store, only a save cut short: on a nearly full disk it would
    // hold the space the next save needs.
    std::error_code leftover;
    std::filesystem::remove(path + ".tmp", leftover);
    int skipped = 0;
    const ReadStatus main = Parse(path, s.values, skipped);
    if (main == ReadStatus::Read) {
        // Write the readable entries back at the next save, so the skipped ones stop being reported.
        if (skipped > 0) s.dirty = true;
        return;
    }
    if (main == ReadStatus::Damaged) {
        const std::string aside = DatedName(path);
        std::error_code ec;
        // Moving the damaged file away keeps it for inspection and stops the next Save from making
        // it the backup in place of the good one.
        std::filesystem::rename(path, aside, ec);
        if (ec)
            Log::Error("Preferences file " + path + " is damaged and could not be moved aside to " + aside +
                       " (" + ec.message() +
                       "); starting from the backup or defaults. Check the data folder's "
                       "permissions: the next save replaces the damaged file.");
        else
            Log::Warning("Preferences file " + path + " is damaged; kept it as " + aside +
                         " and started from the backup or defaults.");
    }
    // Also reached when the main file is Missing. If the backup can't be read either, the store
    // stays empty and each getter returns its fallback.
    if (Parse(path + ".bak", s.values, skipped) == ReadStatus::Read) {
        if (main == ReadStatus::Damaged) Log::Info("Preferences restored from " + path + ".bak.");
        s.dirty = true; // write the restored values back as the main file at the next save
        return;
    }
    s.values.clear();
}

const std::string& Prefs::path() { return S().path; }

// Forgets the values and path without saving, unlike Open; files on disk are left alone.
void Prefs::ResetForTests() {
    S().values.clear();
    S().path.clear();
    S().dirty = false;
}

} // namespace engine

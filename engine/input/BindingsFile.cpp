/*
 * Keeps a player's key changes on disk as a diff against a base table. Loading parses the JSON and
 * merges it over the table it is given, so that table must already hold the defaults; a file that
 * does not parse to an object is renamed out of the way and the table stays untouched. Saving
 * compares the table with the base, writes the differences to a temporary file and renames it over
 * the old one.
 */
#include "engine/input/BindingsFile.h"
#include "engine/core/FileWrite.h"

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace engine {
namespace {
using json = nlohmann::json;

// Builds a name from the UTC time to the second, then tries -1, -2 and so on while it is taken,
// because a rename would replace a file kept earlier. An error from the existence test ends the
// loop.
std::string DatedName(const std::string& path) {
    const std::time_t now = std::time(nullptr);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", std::gmtime(&now));
    std::string name = path + ".damaged-" + buf;
    std::error_code ec;
    for (int i = 1; std::filesystem::exists(name, ec); ++i)
        name = path + ".damaged-" + buf + "-" + std::to_string(i);
    return name;
}

// After a successful rename the path is free, so the next load reports Missing instead of the same
// damage. A failed rename is only logged.
void KeepAside(const std::string& path, const std::string& why) {
    const std::string aside = DatedName(path);
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    if (ec)
        Log::Error("Your input bindings " + path + " " + why + " and could not be moved aside (" +
                   ec.message() +
                   "); the default keys are in use. Delete the file, or rebind a key to replace it.");
    else
        Log::Error("Your input bindings " + path + " " + why + "; kept it as " + aside +
                   " and the default keys are in use.");
}

json Names(const std::vector<std::string>& v) { return json(v); }

json AxisDoc(const AxisBinding& a) {
    return {{"positive", Names(a.positive)},
            {"negative", Names(a.negative)},
            {"stick", a.stick},
            {"invert", a.invert}};
}
} // namespace

std::string UserBindingsPath() { return Paths::userData + "/input.json"; }

UserBindingsRead LoadUserBindings(BindingTable& table) {
    const std::string path = UserBindingsPath();
    std::ifstream in(path, std::ios::binary);
    if (!in) return UserBindingsRead::Missing;
    std::ostringstream ss;
    ss << in.rdbuf();
    in.close();
    // With exceptions turned off, bad text gives a discarded value instead of a throw. An empty
    // file ends up there too.
    const json doc = json::parse(ss.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        KeepAside(path, doc.is_discarded() ? "are not valid JSON" : "do not hold one JSON object");
        return UserBindingsRead::Damaged;
    }
    std::vector<std::string> skipped;
    MergeUserBindings(doc, table, skipped);
    for (const std::string& why : skipped)
        Log::Warning("Your input bindings " + path + ": an entry is skipped (" + why +
                     "); its default stands and the rest of your keys are in use.");
    if (!skipped.empty()) return UserBindingsRead::Partial;
    Log::Info("Input bindings: your changes from " + path + " are in use.");
    return UserBindingsRead::Read;
}

json UserBindingsDocument(const BindingTable& t, const BindingTable& base) {
    json doc = json::object();
    json buttons = json::object();
    for (auto& [name, sources] : t.buttons) {
        auto it = base.buttons.find(name);
        // Lists compare in order, so swapping a button's two keys counts as a change. The full
        // list is written: with base [w, up] and table [w, e] the entry is [w, e].
        if (it == base.buttons.end() || it->second != sources) buttons[name] = Names(sources);
    }
    // A name found only in base is written as null, since leaving it out would read as unchanged.
    for (auto& [name, sources] : base.buttons)
        if (!t.buttons.count(name)) buttons[name] = nullptr;
    if (!buttons.empty()) doc["buttons"] = buttons;

    json axes = json::object();
    for (auto& [name, a] : t.axes) {
        auto it = base.axes.find(name);
        if (it == base.axes.end() || !(it->second == a)) axes[name] = AxisDoc(a);
    }
    for (auto& [name, a] : base.axes)
        if (!t.axes.count(name)) axes[name] = nullptr;
    if (!axes.empty()) doc["axes"] = axes;

    json mouseButtons = json::object();
    for (auto& [b, sources] : t.mouseButtons) {
        auto it = base.mouseButtons.find(b);
        if (it == base.mouseButtons.end() || it->second != sources)
            mouseButtons[std::to_string(b)] = Names(sources);
    }
    for (auto& [b, sources] : base.mouseButtons)
        if (!t.mouseButtons.count(b)) mouseButtons[std::to_string(b)] = nullptr;
    if (!mouseButtons.empty()) doc["mouseButtons"] = mouseButtons;

    // Single values are written one by one where they differ, and a group without differences is
    // left out, so an unchanged table gives {}.
    json mouse = json::object();
    if (t.mouseScale != base.mouseScale) mouse["scale"] = t.mouseScale;
    if (t.scrollScale != base.scrollScale) mouse["scrollScale"] = t.scrollScale;
    if (t.invertMouseY != base.invertMouseY) mouse["invertY"] = t.invertMouseY;
    if (t.rawMouse != base.rawMouse) mouse["raw"] = t.rawMouse;
    if (!mouse.empty()) doc["mouse"] = mouse;

    json pad = json::object();
    if (t.moveDeadZone != base.moveDeadZone) pad["moveDeadZone"] = t.moveDeadZone;
    if (t.lookDeadZone != base.lookDeadZone) pad["lookDeadZone"] = t.lookDeadZone;
    if (t.lookSensitivity != base.lookSensitivity) pad["lookSensitivity"] = t.lookSensitivity;
    if (t.lookStickX != base.lookStickX) pad["lookStickX"] = t.lookStickX;
    if (t.lookStickY != base.lookStickY) pad["lookStickY"] = t.lookStickY;
    if (t.invertLookY != base.invertLookY) pad["invertY"] = t.invertLookY;
    if (!pad.empty()) doc["gamepad"] = pad;
    return doc;
}

UserBindingsWrite SaveUserBindings(const BindingTable& table, const BindingTable& base) {
    const std::string path = UserBindingsPath();
    std::error_code ec;
    // An error is not reported here: if the folder is still missing, the open below fails and logs
    // it.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // Placed beside the target so the later rename stays in one directory and can swap the file in
    // a single step.
    const std::string tmp = path + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error("Cannot write your input bindings to " + tmp + " (" + std::strerror(errno) +
                   "): check the data folder's permissions and free space. The keys apply until you quit.");
        return UserBindingsWrite::Failed;
    }
    // fsync runs only after a full write and must succeed before the rename; otherwise a crash
    // could leave the final name on contents that never reached the disk.
    const bool wrote = WriteFully(fd, UserBindingsDocument(table, base).dump(2) + "\n") && ::fsync(fd) == 0;
    // Saved at once because close may change errno before the message is built.
    const int writeErrno = errno;
    ::close(fd);
    if (!wrote) {
        Log::Error("Writing your input bindings to " + tmp + " failed (" + std::strerror(writeErrno) +
                   "); the old file " + path + " is kept.");
        ::unlink(tmp.c_str());
        return UserBindingsWrite::Failed;
    }
    // A rename replaces the file whole: a crash leaves the old bindings or the new, never half.
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        Log::Error("Could not move your new input bindings into " + path + " (" + std::strerror(errno) +
                   "); the old file is kept.");
        ::unlink(tmp.c_str());
        return UserBindingsWrite::Failed;
    }
    // The rename is a change to the directory, so that is synced as well. A failure here is
    // ignored: the new file already stands under its name.
    const std::string dir = std::filesystem::path(path).parent_path().string();
    const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return UserBindingsWrite::Written;
}

} // namespace engine

/*
 * Turns raw keys, mouse and gamepad input into named buttons and axes. InstallBindings takes the
 * table from BaseBindings, passes it through LoadUserBindings, stores it with UseBindings in one
 * shared table and gives Input a binder that applies that table to the frames it receives.
 * ParseBindings is the strict reader behind all of this: it changes its table completely or not at
 * all. MergeUserBindings gets its tolerance by feeding that reader one entry at a time.
 */
#include "engine/input/Bindings.h"

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"
#include "engine/input/BindingsFile.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace engine {
namespace {
using json = nlohmann::json;

// Same table as content/input.json; used when that file is missing or damaged.
const char* kDefaultDoc = R"({
  "buttons": {
    "Pause": ["escape", "gamepad start"],
    "Run": ["left shift", "right shift", "gamepad leftshoulder", "gamepad leftstick"],
    "Look Behind": ["space", "gamepad rightshoulder", "gamepad y"],
    "Cancel": ["escape", "gamepad b"],
    "Submit": ["return", "keypad enter", "gamepad a"],
    "Use Item": ["mouse 1", "gamepad x", "gamepad lefttrigger"],
    "Click": ["mouse 0", "gamepad a", "gamepad righttrigger"]
  },
  "axes": {
    "Forward": {"positive": ["w", "up"], "negative": ["s", "down"], "stick": "gamepad lefty"},
    "Strafe": {"positive": ["d", "right"], "negative": ["a", "left"], "stick": "gamepad leftx"}
  },
  "mouseButtons": {"0": ["gamepad a", "gamepad righttrigger"], "1": ["gamepad x", "gamepad lefttrigger"]},
  "mouse": {"scale": 0.1, "scrollScale": 0.1},
  "gamepad": {"moveDeadZone": 0.2, "lookDeadZone": 0.15, "lookSensitivity": 60,
              "lookStickX": "gamepad rightx", "lookStickY": "gamepad righty"}
})";

// A single text is short for a list of one, so "space" equals ["space"]. A failure part-way leaves
// `out` half filled, which does no harm because ParseBindings works on a copy.
bool ReadNames(const json& j, std::vector<std::string>& out, const std::string& where, std::string& error) {
    if (j.is_string()) {
        out = {j.get<std::string>()};
        return true;
    }
    if (!j.is_array()) {
        error = where + " must be a list of key names";
        return false;
    }
    out.clear();
    for (auto& n : j) {
        if (!n.is_string()) {
            error = where + " holds something that is not a key name";
            return false;
        }
        out.push_back(n.get<std::string>());
    }
    return true;
}

// An absent key counts as success and leaves v alone, so a document may give just the values it
// changes. ReadString and ReadBool follow the same rule.
bool ReadNumber(const json& obj, const char* key, float& v, const std::string& where, std::string& error) {
    if (!obj.contains(key)) return true;
    if (!obj[key].is_number()) {
        error = where + "." + key + " must be a number";
        return false;
    }
    v = obj[key].get<float>();
    return true;
}

// An empty text is accepted: RawAxis reads an empty name as 0, so "" switches a stick off.
bool ReadString(const json& obj, const char* key, std::string& v, const std::string& where,
                std::string& error) {
    if (!obj.contains(key)) return true;
    if (!obj[key].is_string()) {
        error = where + "." + key + " must be a text";
        return false;
    }
    v = obj[key].get<std::string>();
    return true;
}

bool ReadBool(const json& obj, const char* key, bool& v, const std::string& where, std::string& error) {
    if (!obj.contains(key)) return true;
    if (!obj[key].is_boolean()) {
        error = where + "." + key + " must be true or false";
        return false;
    }
    v = obj[key].get<bool>();
    return true;
}

// Mouse buttons have the form "mouse N", exactly 7 characters with the digit at index 6: "mouse 1"
// tests f.mouse[1], and "mouse 5" is never held. Any other name, such as "gamepad a", is looked up
// among the frame's keys.
bool SourceHeld(const InputFrame& f, const std::string& s) {
    if (s.size() == 7 && s.compare(0, 6, "mouse ") == 0) {
        const int b = s[6] - '0';
        return b >= 0 && b < 3 && f.mouse[b];
    }
    return f.keys.count(s) != 0;
}

// An axis the frame does not carry reads as centred.
float RawAxis(const InputFrame& f, const std::string& name) {
    if (name.empty()) return 0;
    auto it = f.axes.find(name);
    return it == f.axes.end() ? 0.0f : it->second;
}

bool ReadFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

// Starts out with the built-in table on first use, so the bindings work even before
// InstallBindings has run.
BindingTable& Installed() {
    static BindingTable t = DefaultBindings();
    return t;
}
} // namespace

// Lays the document over `out`: sections and entries it leaves out stay, and a null entry under
// "buttons", "axes" or "mouseButtons" removes that binding. On failure `error` says where, and
// `out` is unchanged.
bool ParseBindings(const json& doc, BindingTable& out, std::string& error) {
    if (!doc.is_object()) {
        error = "the file must hold one JSON object";
        return false;
    }
    // All edits go to this copy, so an error found late cannot leave the caller with half a
    // document applied.
    BindingTable t = out;
    if (doc.contains("buttons")) {
        const json& b = doc["buttons"];
        if (!b.is_object()) {
            error = "\"buttons\" must be an object of button names";
            return false;
        }
        for (auto it = b.begin(); it != b.end(); ++it) {
            if (it.value().is_null()) {
                t.buttons.erase(it.key());
                continue;
            }
            // The list is replaced, not extended: {"Run": ["q"]} drops every earlier source of
            // "Run".
            if (!ReadNames(it.value(), t.buttons[it.key()], "buttons." + it.key(), error)) return false;
        }
    }
    if (doc.contains("axes")) {
        const json& a = doc["axes"];
        if (!a.is_object()) {
            error = "\"axes\" must be an object of axis names";
            return false;
        }
        for (auto it = a.begin(); it != a.end(); ++it) {
            const std::string where = "axes." + it.key();
            if (it.value().is_null()) {
                t.axes.erase(it.key());
                continue;
            }
            if (!it.value().is_object()) {
                error = where + " must be an object with positive, negative and stick";
                return false;
            }
            // Unlike button lists, an axis is changed field by field: {"Forward": {"invert":
            // true}} keeps its keys and its stick.
            AxisBinding& ab = t.axes[it.key()];
            const json& v = it.value();
            if (v.contains("positive") && !ReadNames(v["positive"], ab.positive, where + ".positive", error))
                return false;
            if (v.contains("negative") && !ReadNames(v["negative"], ab.negative, where + ".negative", error))
                return false;
            if (!ReadString(v, "stick", ab.stick, where, error)) return false;
            if (v.contains("invert")) {
                if (!v["invert"].is_boolean()) {
                    error = where + ".invert must be true or false";
                    return false;
                }
                ab.invert = v["invert"].get<bool>();
            }
        }
    }
    if (doc.contains("mouseButtons")) {
        const json& m = doc["mouseButtons"];
        if (!m.is_object()) {
            error = "\"mouseButtons\" must be an object keyed \"0\", \"1\", \"2\"";
            return false;
        }
        for (auto it = m.begin(); it != m.end(); ++it) {
            // The digit becomes an index into the frame's mouse array in ApplyBindings, so nothing
            // but 0 to 2 may get into the table.
            if (it.key().size() != 1 || it.key()[0] < '0' || it.key()[0] > '2') {
                error = "mouseButtons." + it.key() + ": mouse buttons are \"0\", \"1\" and \"2\"";
                return false;
            }
            const int b = it.key()[0] - '0';
            if (it.value().is_null()) {
                t.mouseButtons.erase(b);
                continue;
            }
            if (!ReadNames(it.value(), t.mouseButtons[b], "mouseButtons." + it.key(), error)) return false;
        }
    }
    if (doc.contains("mouse")) {
        const json& m = doc["mouse"];
        if (!m.is_object()) {
            error = "\"mouse\" must be an object";
            return false;
        }
        if (!ReadNumber(m, "scale", t.mouseScale, "mouse", error)) return false;
        if (!ReadNumber(m, "scrollScale", t.scrollScale, "mouse", error)) return false;
        if (!ReadBool(m, "invertY", t.invertMouseY, "mouse", error)) return false;
        if (!ReadBool(m, "raw", t.rawMouse, "mouse", error)) return false;
    }
    if (doc.contains("gamepad")) {
        const json& g = doc["gamepad"];
        if (!g.is_object()) {
            error = "\"gamepad\" must be an object";
            return false;
        }
        if (!ReadNumber(g, "moveDeadZone", t.moveDeadZone, "gamepad", error)) return false;
        if (!ReadNumber(g, "lookDeadZone", t.lookDeadZone, "gamepad", error)) return false;
        if (!ReadNumber(g, "lookSensitivity", t.lookSensitivity, "gamepad", error)) return false;
        if (!ReadString(g, "lookStickX", t.lookStickX, "gamepad", error)) return false;
        if (!ReadString(g, "lookStickY", t.lookStickY, "gamepad", error)) return false;
        if (!ReadBool(g, "invertY", t.invertLookY, "gamepad", error)) return false;
        // Checked on the combined table, after both values are read. A dead zone of 1 has to be
        // refused because ApplyDeadZone divides by 1 minus the dead zone.
        if (t.moveDeadZone < 0 || t.moveDeadZone >= 1 || t.lookDeadZone < 0 || t.lookDeadZone >= 1) {
            error = "gamepad dead zones must lie in [0, 1)";
            return false;
        }
        // Written as a negated range test so that NaN, for which every comparison is false, is
        // refused too.
        if (!(t.lookSensitivity >= 0 && t.lookSensitivity <= 10000)) {
            error = "gamepad.lookSensitivity must lie in [0, 10000]";
            return false;
        }
    }
    out = std::move(t);
    return true;
}

// Uses the same reader as the shipped file. Values the document does not mention, such as
// "invertY" and "raw", keep the defaults of BindingTable.
BindingTable DefaultBindings() {
    BindingTable t;
    std::string error;
    ParseBindings(json::parse(kDefaultDoc), t, error);
    return t;
}

float ApplyDeadZone(float v, float deadZone) {
    const float a = std::fabs(v);
    if (a <= deadZone) return 0;
    const float scaled = std::min(1.0f, (a - deadZone) / (1.0f - deadZone));
    return v < 0 ? -scaled : scaled;
}

// Edits the frame in place. The mouse buttons must come first: a held "gamepad a" can set
// f.mouse[0] here, and the buttons and axes bound to "mouse 0" then see it as pressed.
void ApplyBindings(const BindingTable& t, InputFrame& f, float dt) {
    for (auto& [b, sources] : t.mouseButtons)
        for (auto& s : sources)
            if (f.keys.count(s)) f.mouse[b] = true;
    // One held source is enough. Names are only added, so buttons already set in the frame stay
    // set.
    for (auto& [name, sources] : t.buttons)
        for (auto& s : sources)
            if (SourceHeld(f, s)) {
                f.buttons.insert(name);
                break;
            }
    // Each side counts once however many of its keys are held: W with the up arrow gives 1, and W
    // with S gives 0.
    for (auto& [name, ab] : t.axes) {
        float v = 0;
        for (auto& s : ab.positive)
            if (SourceHeld(f, s)) {
                v += 1;
                break;
            }
        for (auto& s : ab.negative)
            if (SourceHeld(f, s)) {
                v -= 1;
                break;
            }
        float stick = ApplyDeadZone(RawAxis(f, ab.stick), t.moveDeadZone);
        // "invert" turns only the stick; the keys keep their direction.
        if (ab.invert) stick = -stick;
        // Adds to any value the frame already has under this name, then limits the sum: a held key
        // plus a half-pushed stick gives 1.5, which becomes 1.
        f.axes[name] = std::clamp(f.axes[name] + v + stick, -1.0f, 1.0f);
    }
    const float lx = ApplyDeadZone(RawAxis(f, t.lookStickX), t.lookDeadZone);
    const float ly = ApplyDeadZone(RawAxis(f, t.lookStickY), t.lookDeadZone);
    // The mouse delta is an amount moved and is used as it is, while the stick is a rate and has
    // to be multiplied by dt. At full tilt with sensitivity 60 and a dt of 0.02 the stick adds
    // 1.2, as much as a delta of 12 at scale 0.1. The sum is not clamped.
    f.axes["Mouse X"] += f.mouseDelta.x * t.mouseScale + lx * t.lookSensitivity * dt;
    // Mouse and stick are inverted separately, each by its own setting, before they are added
    // together.
    const float mouseY = t.invertMouseY ? -f.mouseDelta.y : f.mouseDelta.y;
    const float stickY = t.invertLookY ? -ly : ly;
    f.axes["Mouse Y"] += mouseY * t.mouseScale + stickY * t.lookSensitivity * dt;
    f.axes["Mouse ScrollWheel"] += f.scroll * t.scrollScale;
}

// Returns false only if the document is not an object. Otherwise the result is true even when
// entries were refused, so callers have to look at `skipped`, which gets one message for each
// refusal.
bool MergeUserBindings(const json& doc, BindingTable& out, std::vector<std::string>& skipped) {
    if (!doc.is_object()) {
        skipped.push_back("the file must hold one JSON object");
        return false;
    }
    // Each entry goes through the full reader on its own, so one mistyped key costs only itself.
    for (auto section = doc.begin(); section != doc.end(); ++section) {
        const std::string& name = section.key();
        const bool known = name == "buttons" || name == "axes" || name == "mouseButtons" || name == "mouse" ||
                           name == "gamepad";
        if (!known) {
            skipped.push_back("\"" + name + "\" is not a part of a bindings file");
            continue;
        }
        if (!section.value().is_object()) {
            skipped.push_back("\"" + name + "\" must be an object");
            continue;
        }
        for (auto entry = section.value().begin(); entry != section.value().end(); ++entry) {
            // The nested braces form name and value pairs, which the JSON library turns into
            // objects, giving a small document such as {"buttons": {"Run": ["q"]}}.
            json one = {{name, {{entry.key(), entry.value()}}}};
            // Accepted entries build up in `out`, so later ones are checked against them. A
            // "moveDeadZone" of 1.5 is refused alone and the other gamepad values still apply.
            BindingTable probe = out;
            std::string error;
            if (ParseBindings(one, probe, error))
                out = std::move(probe);
            else
                skipped.push_back(error);
        }
    }
    return true;
}

// Each failure gives the complete built-in table, never a mixture with the file. The flag is
// optional, and it turns true only when the table came from the file.
BindingTable BaseBindings(bool* shippedOk) {
    if (shippedOk) *shippedOk = false;
    const std::string basePath = Paths::content + "/input.json";
    std::string text;
    if (!ReadFile(basePath, text)) {
        Log::Error("Cannot read the input bindings " + basePath +
                   "; using the built-in bindings. Reinstall the game's content folder.");
        return DefaultBindings();
    }
    // Without exceptions, a syntax error gives a discarded value. Comments are not accepted here,
    // unlike in SceneFile::ReadJson.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        Log::Error("The input bindings " + basePath +
                   " are not valid JSON; using the built-in bindings. Reinstall the game's content folder.");
        return DefaultBindings();
    }
    // Starts from an empty table and not from the built-in one, so a button the file leaves out
    // stays unbound.
    BindingTable table;
    std::string error;
    if (!ParseBindings(doc, table, error)) {
        Log::Error("The input bindings " + basePath + " are damaged (" + error +
                   "); using the built-in bindings. Reinstall the game's content folder.");
        return DefaultBindings();
    }
    if (shippedOk) *shippedOk = true;
    return table;
}

// The result tells only whether the shipped file was usable. A table is installed in either case,
// and the user's bindings do not affect the result.
bool InstallBindings() {
    bool baseOk = false;
    BindingTable table = BaseBindings(&baseOk);
    LoadUserBindings(table);
    UseBindings(table);
    // The binder looks up the shared table on each call and captures no copy, so a later
    // UseBindings takes effect without registering again.
    Input::SetBinder([](InputFrame& f) { ApplyBindings(Installed(), f, Time::unscaledDelta()); });
    return baseOk;
}

// Copies into the one shared table. References from InstalledBindings stay valid and show the new
// contents, but pointers to single entries inside it may not survive.
void UseBindings(const BindingTable& table) { Installed() = table; }

const BindingTable& InstalledBindings() { return Installed(); }

} // namespace engine

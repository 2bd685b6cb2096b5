/*
 * Edits a BindingTable in place and answers questions about it, with inputs named by plain
 * strings. NewPress turns two input frames into such a name, SlotAccepts decides whether it fits a
 * row's slot, and Rebind checks that before it changes the table. Keys and pad buttons of one row
 * share a single list and are told apart by the "gamepad " prefix, while a stick sits in its own
 * field. No state is kept between calls.
 */
#include "engine/input/Rebinding.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace engine {
namespace {

// A part other than AxisPositive yields the negative list, so callers check IsAxisHalf first. The
// pointer leads into the table's map: null for an unknown axis, and invalid once that entry is
// erased.
std::vector<std::string>* HalfList(BindingTable& t, const RebindAction& a) {
    auto it = t.axes.find(a.name);
    if (it == t.axes.end()) return nullptr;
    return a.part == ActionPart::AxisPositive ? &it->second.positive : &it->second.negative;
}

bool IsAxisHalf(const RebindAction& a) {
    return a.part == ActionPart::AxisPositive || a.part == ActionPart::AxisNegative;
}
bool IsLook(const RebindAction& a) { return a.part == ActionPart::LookX || a.part == ActionPart::LookY; }

// Look rows have no list and give null, as does an unknown name; callers must test for it.
std::vector<std::string>* Sources(BindingTable& t, const RebindAction& a) {
    if (a.part == ActionPart::Button) {
        auto it = t.buttons.find(a.name);
        return it == t.buttons.end() ? nullptr : &it->second;
    }
    return IsAxisHalf(a) ? HalfList(t, a) : nullptr;
}

// The position in this result is the slot: index 0 is Key1, index 1 is Key2. Mouse buttons count
// as keys here.
std::vector<std::string> KeysOf(const std::vector<std::string>& sources) {
    std::vector<std::string> keys;
    for (auto& s : sources)
        if (!IsGamepadSource(s)) keys.push_back(s);
    return keys;
}

// A button held through "mouse N" also lends its pad buttons to that mouse button, so the pad's
// press clicks the interface as the mouse does.
void SyncMouseMirror(BindingTable& t, const std::string& button) {
    auto it = t.buttons.find(button);
    if (it == t.buttons.end()) return;
    std::vector<std::string> pads;
    for (auto& s : it->second)
        if (IsGamepadSource(s)) pads.push_back(s);
    // Matches exactly "mouse 0" to "mouse 2": seven characters with the digit at index 6. The
    // mirror is overwritten, so with no pad buttons left it becomes an empty list.
    for (auto& s : it->second)
        if (s.size() == 7 && s.compare(0, 6, "mouse ") == 0 && s[6] >= '0' && s[6] <= '2')
            t.mouseButtons[s[6] - '0'] = pads;
}

std::string Capitalised(std::string s) {
    bool start = true;
    for (char& c : s) {
        if (start && std::isalpha(static_cast<unsigned char>(c))) c = static_cast<char>(std::toupper(c));
        start = c == ' ';
    }
    return s;
}

// Takes the axis name without its prefix; the last letter tells x from y. "righty" with sign -1
// gives "Right stick down", with 0 "Right stick Y".
std::string StickLabel(const std::string& axis, int sign) {
    std::string side = axis.find("left") != std::string::npos ? "Left stick" : "Right stick";
    const bool y = !axis.empty() && axis.back() == 'y';
    if (sign == 0) return side + (y ? " Y" : " X");
    if (y) return side + (sign > 0 ? " up" : " down");
    return side + (sign > 0 ? " right" : " left");
}
} // namespace

bool IsGamepadSource(const std::string& s) { return s.rfind("gamepad ", 0) == 0; }

// Exact names only: triggers fall on the button side, and the "gamepad leftx +" form that
// SlotSources returns does not match, so its suffix has to come off before it goes to Unbind.
bool IsStickSource(const std::string& s) {
    return s == "gamepad leftx" || s == "gamepad lefty" || s == "gamepad rightx" || s == "gamepad righty";
}

std::vector<RebindAction> RebindableActions(const BindingTable& t) {
    std::vector<RebindAction> out;
    for (auto& [name, sources] : t.buttons) out.push_back({name, ActionPart::Button});
    for (auto& [name, axis] : t.axes) {
        out.push_back({name, ActionPart::AxisPositive});
        out.push_back({name, ActionPart::AxisNegative});
    }
    out.push_back({"", ActionPart::LookX});
    out.push_back({"", ActionPart::LookY});
    return out;
}

std::vector<std::string> SlotSources(const BindingTable& t, const RebindAction& a, BindSlot slot) {
    if (IsLook(a)) {
        if (slot != BindSlot::Gamepad) return {};
        const std::string& stick = a.part == ActionPart::LookX ? t.lookStickX : t.lookStickY;
        return stick.empty() ? std::vector<std::string>{} : std::vector<std::string>{stick};
    }
    const std::vector<std::string>* sources = Sources(const_cast<BindingTable&>(t), a);
    if (!sources) return {};
    if (slot != BindSlot::Gamepad) {
        const auto keys = KeysOf(*sources);
        // A third or later key stays bound but shows in neither slot.
        const size_t i = slot == BindSlot::Key1 ? 0 : 1;
        return i < keys.size() ? std::vector<std::string>{keys[i]} : std::vector<std::string>{};
    }
    std::vector<std::string> pads;
    if (IsAxisHalf(a)) {
        const AxisBinding& axis = t.axes.at(a.name);
        if (!axis.stick.empty()) {
            // The half and the invert flag decide the sign together: the positive half shows +
            // normally and - when inverted, the negative half the reverse.
            const bool positive = (a.part == ActionPart::AxisPositive) != axis.invert;
            pads.push_back(axis.stick + (positive ? " +" : " -"));
        }
    }
    for (auto& s : *sources)
        if (IsGamepadSource(s)) pads.push_back(s);
    return pads;
}

bool SlotAccepts(const RebindAction& a, BindSlot slot, const std::string& source) {
    if (source.empty()) return false;
    if (IsLook(a)) return slot == BindSlot::Gamepad && IsStickSource(source);
    if (slot != BindSlot::Gamepad) return !IsGamepadSource(source);
    if (a.part == ActionPart::Button) return IsGamepadSource(source) && !IsStickSource(source);
    return IsGamepadSource(source);
}

// Searches whole lists rather than the visible slots, so a third key still shows up as a clash.
// Stick names must come without a direction suffix.
std::vector<RebindAction> ActionsUsing(const BindingTable& t, const std::string& source,
                                       const RebindAction& except) {
    std::vector<RebindAction> out;
    for (const RebindAction& a : RebindableActions(t)) {
        if (a == except) continue;
        bool uses = false;
        if (IsLook(a)) {
            uses = (a.part == ActionPart::LookX ? t.lookStickX : t.lookStickY) == source;
        } else if (IsAxisHalf(a) && IsStickSource(source)) {
            // Both halves of one axis share its stick: that is no clash between them.
            uses = t.axes.at(a.name).stick == source && !(IsAxisHalf(except) && except.name == a.name);
        } else {
            const std::vector<std::string>* s = Sources(const_cast<BindingTable&>(t), a);
            uses = s && std::find(s->begin(), s->end(), source) != s->end();
        }
        if (uses) out.push_back(a);
    }
    return out;
}

bool Rebind(BindingTable& t, const RebindAction& a, BindSlot slot, const std::string& source, int stickSign) {
    // Both refusals, here and for an unknown action below, come before the first write, which
    // keeps the table unchanged on false.
    if (!SlotAccepts(a, slot, source)) return false;
    if (IsLook(a)) {
        (a.part == ActionPart::LookX ? t.lookStickX : t.lookStickY) = source;
        return true;
    }
    std::vector<std::string>* sources = Sources(t, a);
    if (!sources) return false;
    if (slot == BindSlot::Gamepad) {
        if (IsStickSource(source)) {
            AxisBinding& axis = t.axes.at(a.name);
            // The two halves share stick and invert, so setting one half turns the other to the
            // opposite push. Binding the negative half with stickSign +1 sets invert, and the
            // positive half then follows -1.
            axis.stick = source;
            // invert flips the stick: the positive half follows a push of +1 unless inverted.
            axis.invert = (a.part == ActionPart::AxisPositive) ? stickSign < 0 : stickSign > 0;
            return true;
        }
        // Removes the row's pad buttons but leaves its keys and an axis's stick. Erasing first
        // also prevents a duplicate.
        std::erase_if(*sources, [](const std::string& s) { return IsGamepadSource(s); });
        sources->push_back(source);
    } else {
        const auto keys = KeysOf(*sources);
        const size_t i = slot == BindSlot::Key1 ? 0 : 1;
        if (i < keys.size()) {
            auto it = std::find(sources->begin(), sources->end(), keys[i]);
            *it = source;
        } else {
            // The new key goes after the other keys, so it shows in the slot the player picked.
            auto lastKey = std::find_if(sources->rbegin(), sources->rend(),
                                        [](const std::string& s) { return !IsGamepadSource(s); });
            // base() gives the place just after the last key, or the start when there are no keys.
            // Adding "e" to ["space", "gamepad a"] gives ["space", "e", "gamepad a"].
            sources->insert(lastKey.base(), source);
        }
        // The same key twice in one row would free no slot and show twice.
        bool seen = false;
        // Keeps the first match and drops later ones. With ["w", "up"], putting "w" in Key2 gives
        // ["w", "w"], then ["w"], leaving Key2 empty.
        std::erase_if(*sources, [&](const std::string& s) {
            if (s != source) return false;
            if (!seen) return seen = true, false;
            return true;
        });
    }
    // Needs the finished list, since the mirror copies its pad buttons from it.
    if (a.part == ActionPart::Button) SyncMouseMirror(t, a.name);
    return true;
}

void Unbind(BindingTable& t, const RebindAction& a, const std::string& source) {
    if (IsLook(a)) {
        std::string& stick = a.part == ActionPart::LookX ? t.lookStickX : t.lookStickY;
        if (stick == source) stick.clear();
        return;
    }
    if (IsAxisHalf(a) && IsStickSource(source)) {
        AxisBinding& axis = t.axes.at(a.name);
        // The axis has one stick for both halves, so clearing it stops the other half too.
        if (axis.stick == source) axis.stick.clear();
        return;
    }
    std::vector<std::string>* sources = Sources(t, a);
    if (!sources) return;
    std::erase(*sources, source);
    if (a.part == ActionPart::Button) SyncMouseMirror(t, a.name);
}

std::string NewPress(const InputFrame& now, const InputFrame& before, int& stickSign, float stickThreshold) {
    stickSign = 0;
    std::string first;
    // Takes the smallest name, so the result does not depend on iteration order: "a" and "w" going
    // down together give "a".
    for (const std::string& k : now.keys)
        if (!before.keys.count(k) && (first.empty() || k < first)) first = k;
    if (!first.empty()) return first;
    for (int b = 0; b < 3; ++b)
        if (now.mouse[b] && !before.mouse[b]) return "mouse " + std::to_string(b);
    // A stick counts only when it crosses the threshold: at 0.6, going from 0.5 to 0.7 is a press,
    // 0.7 to 0.9 is not, so a held stick does not fire again. An axis absent from the earlier
    // frame counts as not pushed.
    for (const char* stick : {"gamepad leftx", "gamepad lefty", "gamepad rightx", "gamepad righty"}) {
        auto it = now.axes.find(stick);
        if (it == now.axes.end() || std::fabs(it->second) < stickThreshold) continue;
        auto was = before.axes.find(stick);
        if (was != before.axes.end() && std::fabs(was->second) >= stickThreshold) continue;
        stickSign = it->second > 0 ? 1 : -1;
        return stick;
    }
    return {};
}

std::string SourceLabel(const std::string& source) {
    if (source == "mouse 0") return "Left mouse";
    if (source == "mouse 1") return "Right mouse";
    if (source == "mouse 2") return "Middle mouse";
    if (IsGamepadSource(source)) {
        std::string rest = source.substr(8);
        int sign = 0;
        // Splits off the direction that SlotSources adds: "leftx -" becomes "leftx" with sign -1,
        // labelled "Left stick left".
        if (rest.size() > 2 && (rest.ends_with(" +") || rest.ends_with(" -"))) {
            sign = rest.back() == '+' ? 1 : -1;
            rest.resize(rest.size() - 2);
        }
        if (IsStickSource("gamepad " + rest)) return StickLabel(rest, sign);
        static const std::pair<const char*, const char*> kPad[] = {{"a", "Pad A"},
                                                                   {"b", "Pad B"},
                                                                   {"x", "Pad X"},
                                                                   {"y", "Pad Y"},
                                                                   {"start", "Pad Start"},
                                                                   {"back", "Pad Back"},
                                                                   {"guide", "Pad Guide"},
                                                                   {"leftshoulder", "LB"},
                                                                   {"rightshoulder", "RB"},
                                                                   {"leftstick", "L3"},
                                                                   {"rightstick", "R3"},
                                                                   {"lefttrigger", "LT"},
                                                                   {"righttrigger", "RT"},
                                                                   {"dpup", "D-pad up"},
                                                                   {"dpdown", "D-pad down"},
                                                                   {"dpleft", "D-pad left"},
                                                                   {"dpright", "D-pad right"}};
        for (auto& [name, label] : kPad)
            if (rest == name) return label;
        // A pad name outside the table still gets a readable label, so "gamepad paddle1" becomes
        // "Pad Paddle1".
        return "Pad " + Capitalised(rest);
    }
    return Capitalised(source);
}

} // namespace engine

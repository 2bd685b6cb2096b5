/*
 * Turns a bindings table into what the controls page shows: an ordered list of actions, the words
 * for actions and inputs, and the objects of a row. The order comes from one fixed list, which
 * also supplies the captions, so a known action has its place and its words in the same entry. A
 * row is built with its caption but with empty slot texts; these are filled afterwards through
 * SetControlsSlotText, which also fits the font to the slot. Words are looked up at each call, so
 * calling again after a language change gives the new ones.
 */
#include "src/menus/ControlsRows.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/common/InputNames.h"
#include "src/lang/Strings.h"

#include <algorithm>

using namespace engine;

namespace {
// In canvas units. The slots' left edges fall at 260, 396 and 532 (label width plus 136 per slot),
// so the third slot ends at 662.
constexpr float kRowStep = 32, kRowHeight = 28;
constexpr float kLabelWidth = 260, kSlotWidth = 130, kGap = 6;
constexpr float kSlotPadding = 6, kSlotFont = 16, kSlotFontMin = 11;

struct Known {
    RebindAction action;
    const char* key; ///< of the string tables
};

// The order of the entries is the order of the rows on the page. An action left out here still
// gets a row, after these, captioned with its table name.
const std::vector<Known>& KnownActions() {
    static const std::vector<Known> k = {
        {{Axes::Forward, ActionPart::AxisPositive}, "controls.action.forward"},
        {{Axes::Forward, ActionPart::AxisNegative}, "controls.action.back"},
        {{Axes::Strafe, ActionPart::AxisNegative}, "controls.action.left"},
        {{Axes::Strafe, ActionPart::AxisPositive}, "controls.action.right"},
        {{Buttons::Run, ActionPart::Button}, "controls.action.run"},
        {{Buttons::LookBehind, ActionPart::Button}, "controls.action.lookBehind"},
        {{Buttons::UseItem, ActionPart::Button}, "controls.action.useItem"},
        {{Buttons::Click, ActionPart::Button}, "controls.action.click"},
        {{Buttons::Pause, ActionPart::Button}, "controls.action.pause"},
        {{Buttons::Submit, ActionPart::Button}, "controls.action.menuSelect"},
        {{Buttons::Cancel, ActionPart::Button}, "controls.action.menuBack"},
        {{"", ActionPart::LookX}, "controls.action.lookAcross"},
        {{"", ActionPart::LookY}, "controls.action.lookUpDown"},
    };
    return k;
}

RectTransform* Rect(GameObject* go, Vector2 anchorMin, Vector2 anchorMax, Vector2 pos, Vector2 size,
                    Vector2 pivot = {0.5f, 0.5f}) {
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    rt->pivot = pivot;
    return rt;
}

// Wrapping is off so that the text stays on one line; SetControlsSlotText relies on that when it
// compares the preferred width with the slot's.
Text* Label(GameObject* go, const std::string& text, float size, TextAnchor align) {
    auto* t = go->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = align;
    t->wrap = false;
    t->color = {1, 1, 1, 1};
    t->outlineWidth = 1;
    t->outlineColor = {0.08f, 0.06f, 0.1f, 1};
    return t;
}
} // namespace

// The first pass walks the known list to set the order and skips actions the table lacks, so no
// row appears for something that cannot be bound.
std::vector<RebindAction> ControlsPageActions(const BindingTable& table) {
    const std::vector<RebindAction> all = RebindableActions(table);
    std::vector<RebindAction> out;
    for (const Known& k : KnownActions())
        if (std::find(all.begin(), all.end(), k.action) != all.end()) out.push_back(k.action);
    // Searching what was already collected, not the known list, keeps out the actions of the first
    // pass and also a repeat within the table itself.
    for (const RebindAction& a : all)
        if (std::find(out.begin(), out.end(), a) == out.end()) out.push_back(a);
    return out;
}

// For an unknown axis the sign tells its two rows apart, since both halves carry the same name.
std::string ControlsActionLabel(const RebindAction& action) {
    for (const Known& k : KnownActions())
        if (k.action == action) return Strings::Get(k.key);
    switch (action.part) {
    case ActionPart::AxisPositive:
        return action.name + " +";
    case ActionPart::AxisNegative:
        return action.name + " \u2212";
    default:
        return action.name;
    }
}

std::string ControlsSourceLabel(const std::string& source) {
    // The tables name the inputs whose words differ by language; letters, F keys and the shoulder
    // buttons stay as the input layer writes them.
    const std::string key = "controls.source." + source;
    // The lookup asks about the current language in particular; without an entry there, the input
    // layer's own name is shown.
    return Strings::Has(key, Strings::Current()) ? Strings::Get(key) : SourceLabel(source);
}

std::string ControlsSlotLabel(const std::vector<std::string>& sources) {
    if (sources.empty()) return "\u2014";
    std::string out;
    // The separator goes in front of each name but the first: two sources "A" and "B" give "A /
    // B".
    for (const std::string& s : sources) out += (out.empty() ? "" : " / ") + ControlsSourceLabel(s);
    return out;
}

void SetControlsSlotText(ControlsRow& row, int slot, const std::string& text) {
    // The range is tested before the cast, so a slot outside 0 to 2, or one whose text was not
    // made, leaves the row as it is.
    Text* t = slot >= 0 && slot < 3 ? row.slotText[static_cast<size_t>(slot)] : nullptr;
    if (!t) return;
    t->text = text;
    // Back to full size before measuring: the slot may still have the smaller font of an earlier,
    // longer name, and the scaling below assumes a width taken at 16.
    t->fontSize = kSlotFont;
    // Two sources or a long stick name ("Sağ çubuk yukarı") need more than the slot's width.
    // Measured before the first drawing, at another pixel size: hinting on a small window widens a
    // line by a few percent, so leave that much spare.
    const float room = (kSlotWidth - kSlotPadding) * 0.92f;
    // The room is (130 - 6) * 0.92, about 114. A text 140 wide gets 16 * 114 / 140, about 13; one
    // 200 wide would get about 9 and is held at 11.
    const float need = t->preferredSize().x;
    if (need > room) t->fontSize = std::max(kSlotFontMin, kSlotFont * room / need);
}

// The parent must already be in a scene, and the engine must exist. The returned row holds plain
// pointers to the new objects, so it must not be used once they are destroyed.
ControlsRow BuildControlsRow(Transform& parent, const RebindAction& action, int index) {
    Engine* engine = Engine::Get();
    Scene& scene = *parent.gameObject().scene();
    ControlsRow row;
    row.action = action;
    const std::string name = "Controls Row " + std::to_string(index);
    row.root = engine->CreateObjectIn(scene, name, &parent);
    // Anchored to the parent's top edge with the pivot on top, so rows go downwards: index 2 sits
    // at -64. At 28 high, that leaves 4 units between rows.
    Rect(row.root, {0, 1}, {1, 1}, {0, -kRowStep * static_cast<float>(index)}, {0, kRowHeight}, {0.5f, 1});

    GameObject* label = engine->CreateObjectIn(scene, name + " Label", &row.root->transform());
    Rect(label, {0, 0}, {0, 1}, {0, 0}, {kLabelWidth, 0}, {0, 0.5f});
    row.label = Label(label, ControlsActionLabel(action), 17, TextAnchor::MiddleLeft);

    const bool look = action.part == ActionPart::LookX || action.part == ActionPart::LookY;
    for (int s = 0; s < 3; ++s) {
        GameObject* slot =
            engine->CreateObjectIn(scene, name + " Slot " + std::to_string(s), &row.root->transform());
        Rect(slot, {0, 0}, {0, 1}, {kLabelWidth + static_cast<float>(s) * (kSlotWidth + kGap), 0},
             {kSlotWidth, 0}, {0, 0.5f});
        auto* image = slot->AddComponent<Image>();
        image->color = {0.24f, 0.32f, 0.58f, 0.95f};
        auto* button = slot->AddComponent<Button>();
        button->targetGraphic = image;
        button->normalColor = {0.72f, 0.72f, 0.72f, 1};
        button->highlightedColor = {1, 1, 1, 1};
        button->selectedColor = {1, 0.9f, 0.55f, 1};
        button->pressedColor = {0.6f, 0.6f, 0.6f, 1};
        // The look stick has no keys: its key slots stay on screen, greyed, so the columns line up.
        if (look && s < 2) {
            button->interactable = false;
            image->color = {0.2f, 0.2f, 0.25f, 0.6f};
        }
        GameObject* text =
            engine->CreateObjectIn(scene, name + " Slot " + std::to_string(s) + " Text", &slot->transform());
        // Stretched over the slot but 6 units narrower, the same padding that SetControlsSlotText
        // takes off the room for a name.
        Rect(text, {0, 0}, {1, 1}, {0, 0}, {-kSlotPadding, 0});
        row.slotText[s] = Label(text, "", kSlotFont, TextAnchor::MiddleCenter);
        // The text lies over the button's image; as a raycast target it would be hit in place of
        // the image.
        row.slotText[s]->raycastTarget = false;
        row.slots[s] = button;
    }
    return row;
}

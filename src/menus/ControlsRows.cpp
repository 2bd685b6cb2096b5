#include "src/menus/ControlsRows.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/common/InputNames.h"

#include <algorithm>

using namespace engine;

namespace {
constexpr float kRowStep = 32, kRowHeight = 28;
constexpr float kLabelWidth = 260, kSlotWidth = 130, kGap = 6;

struct Known {
    RebindAction action;
    const char* label;
};

const std::vector<Known>& KnownActions() {
    static const std::vector<Known> k = {
        {{Axes::Forward, ActionPart::AxisPositive}, "\u0130leri \u00b7 Forward"},
        {{Axes::Forward, ActionPart::AxisNegative}, "Geri \u00b7 Back"},
        {{Axes::Strafe, ActionPart::AxisNegative}, "Sol \u00b7 Left"},
        {{Axes::Strafe, ActionPart::AxisPositive}, "Sa\u011f \u00b7 Right"},
        {{Buttons::Run, ActionPart::Button}, "Ko\u015f \u00b7 Run"},
        {{Buttons::LookBehind, ActionPart::Button}, "Arkana bak \u00b7 Look behind"},
        {{Buttons::UseItem, ActionPart::Button}, "E\u015fya \u00b7 Use item"},
        {{Buttons::Click, ActionPart::Button}, "T\u0131kla \u00b7 Click"},
        {{Buttons::Pause, ActionPart::Button}, "Duraklat \u00b7 Pause"},
        {{Buttons::Submit, ActionPart::Button}, "Se\u00e7 \u00b7 Menu select"},
        {{Buttons::Cancel, ActionPart::Button}, "Vazge\u00e7 \u00b7 Menu back"},
        {{"", ActionPart::LookX}, "Bak\u0131\u015f yatay \u00b7 Look across"},
        {{"", ActionPart::LookY}, "Bak\u0131\u015f dikey \u00b7 Look up/down"},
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

std::vector<RebindAction> ControlsPageActions(const BindingTable& table) {
    const std::vector<RebindAction> all = RebindableActions(table);
    std::vector<RebindAction> out;
    for (const Known& k : KnownActions())
        if (std::find(all.begin(), all.end(), k.action) != all.end()) out.push_back(k.action);
    for (const RebindAction& a : all)
        if (std::find(out.begin(), out.end(), a) == out.end()) out.push_back(a);
    return out;
}

std::string ControlsActionLabel(const RebindAction& action) {
    for (const Known& k : KnownActions())
        if (k.action == action) return k.label;
    switch (action.part) {
    case ActionPart::AxisPositive:
        return action.name + " +";
    case ActionPart::AxisNegative:
        return action.name + " \u2212";
    default:
        return action.name;
    }
}

std::string ControlsSlotLabel(const std::vector<std::string>& sources) {
    if (sources.empty()) return "\u2014";
    std::string out;
    for (const std::string& s : sources) out += (out.empty() ? "" : " / ") + SourceLabel(s);
    return out;
}

ControlsRow BuildControlsRow(Transform& parent, const RebindAction& action, int index) {
    Engine* engine = Engine::Get();
    Scene& scene = *parent.gameObject().scene();
    ControlsRow row;
    row.action = action;
    const std::string name = "Controls Row " + std::to_string(index);
    row.root = engine->CreateObjectIn(scene, name, &parent);
    Rect(row.root, {0, 1}, {1, 1}, {0, -kRowStep * static_cast<float>(index)}, {0, kRowHeight}, {0.5f, 1});

    GameObject* label = engine->CreateObjectIn(scene, name + " Label", &row.root->transform());
    Rect(label, {0, 0}, {0, 1}, {0, 0}, {kLabelWidth, 0}, {0, 0.5f});
    Label(label, ControlsActionLabel(action), 17, TextAnchor::MiddleLeft);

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
        Rect(text, {0, 0}, {1, 1}, {0, 0}, {-6, 0});
        row.slotText[s] = Label(text, "", 16, TextAnchor::MiddleCenter);
        row.slotText[s]->raycastTarget = false;
        row.slots[s] = button;
    }
    return row;
}

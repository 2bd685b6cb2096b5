/*
 * Drives toggles, sliders, input fields and scroll views the way a player or a script would, and
 * checks their values, events and visible parts. Each test builds its controls in code, then
 * either calls a setter or prepares input and runs Frame, which delivers it. Positions given to
 * ImageAt are offsets from the canvas centre, which is pixel (400, 300), so a control at {0, 0} is
 * clicked there. The last test checks the type registry instead, through which components are
 * created and filled by name.
 */
#include "UiTestSupport.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using namespace uitest;

namespace {

TEST_F(UiFixture, ToggleGroupKeepsOneOn) {
    GameObject* g = engine->CreateObject("Group", &canvasObject->transform());
    auto* group = g->AddComponent<ToggleGroup>();
    Toggle* t[3];
    std::vector<std::pair<int, bool>> changes;
    for (int i = 0; i < 3; ++i) {
        Image* img = ImageAt(("T" + std::to_string(i)).c_str(), {-200.0f + 200.0f * i, 0}, {50, 50}, g);
        t[i] = img->gameObject().AddComponent<Toggle>();
        Image* check = ImageAt("Check", {0, 0}, {20, 20}, &img->gameObject());
        t[i]->graphic.reset(check);
        t[i]->group.reset(group);
        // The starting state is set before the listener is added, so the list of changes begins
        // empty.
        t[i]->SetIsOnWithoutNotify(i == 0);
        t[i]->onValueChanged.AddListener([&changes, i](bool on) { changes.push_back({i, on}); });
    }
    Frame();
    EXPECT_TRUE(t[0]->isOn());
    EXPECT_FALSE(t[1]->graphic->enabled());
    Click({400, 300}); // the middle one
    EXPECT_TRUE(t[1]->isOn());
    EXPECT_FALSE(t[0]->isOn());
    EXPECT_TRUE(t[1]->graphic->enabled());
    EXPECT_FALSE(t[0]->graphic->enabled());
    // The toggle that goes off reports before the one that comes on, and the third, whose state
    // did not change, reports nothing.
    EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{0, false}, {1, true}}));
    Click({400, 300}); // the last one on stays on
    EXPECT_TRUE(t[1]->isOn());
    group->allowSwitchOff = true;
    // The same click as before now turns the toggle off, because the group allows having none on.
    Click({400, 300});
    EXPECT_FALSE(t[1]->isOn());
    EXPECT_FALSE(group->AnyTogglesOn());
    // Without a group a toggle flips, and Submit flips the selected one.
    t[2]->group.reset();
    t[2]->SetIsOn(true);
    // Submit goes to the selected object, so the toggle has to be selected first.
    t[2]->Select();
    PressButton("Submit");
    EXPECT_FALSE(t[2]->isOn());
}

TEST_F(UiFixture, SliderRangeDragAndFill) {
    Image* track = ImageAt("Slider", {0, 0}, {200, 20});
    auto* s = track->gameObject().AddComponent<Slider>();
    // The fill has no size of its own. The slider stretches it by moving its right anchor to the
    // value's share of the range, so 43 of 0..100 gives 0.43.
    RectTransform* fill = Rect("Fill", {0, 0}, {0, 0}, &track->gameObject());
    fill->gameObject().AddComponent<Image>();
    s->fillRect.reset(fill);
    std::vector<float> seen;
    s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    s->minValue = 0;
    s->maxValue = 100;
    s->SetValue(150);
    EXPECT_FLOAT_EQ(s->value(), 100);
    s->SetValue(-5);
    EXPECT_FLOAT_EQ(s->value(), 0);
    s->wholeNumbers = true;
    s->SetValue(42.6f);
    EXPECT_FLOAT_EQ(s->value(), 43);
    // The events carry the values after clamping and rounding: 150 arrives as 100, -5 as 0 and
    // 42.6 as 43.
    EXPECT_EQ(seen, (std::vector<float>{100, 0, 43}));
    s->SetValue(43); // no change, no event
    EXPECT_EQ(seen.size(), 3u);
    Frame();
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.43f);
    // Dragging follows the pointer across the track (300..500 in x).
    MouseAt({350, 300});
    input.next.mouse[0] = true;
    Frame();
    // The pointer is 50 pixels into a track of 200, a quarter of the range. At 480 it is 180
    // pixels in, which gives 90.
    EXPECT_FLOAT_EQ(s->value(), 25);
    MouseAt({480, 305});
    Frame();
    EXPECT_FLOAT_EQ(s->value(), 90);
    // The pointer has left the track, but the slider keeps following it while the button is held,
    // and the value is clamped.
    MouseAt({900, 300}); // past the end
    Frame();
    EXPECT_FLOAT_EQ(s->value(), 100);
    input.next.mouse[0] = false;
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 1.0f);
    const auto corners = fill->GetWorldCorners();
    // A full slider's fill ends at the right edge of the track: 400 plus half of 200.
    EXPECT_FLOAT_EQ(corners[2].x, 500);
    // A range changed by code clamps the value it reports.
    s->maxValue = 50;
    // No SetValue ran after the change, so the limit is applied when the value is read.
    EXPECT_FLOAT_EQ(s->value(), 50);
}

TEST_F(UiFixture, InputFieldTypingLimitsAndEvents) {
    Image* box = ImageAt("Field", {0, 0}, {300, 40});
    auto* f = box->gameObject().AddComponent<InputField>();
    RectTransform* label = Rect("Text", {0, 0}, {300, 40}, &box->gameObject());
    f->textComponent.reset(label->gameObject().AddComponent<Text>());
    Image* ph = ImageAt("Placeholder", {0, 0}, {300, 40}, &box->gameObject());
    f->placeholder.reset(ph);
    // The limit counts characters, not bytes. The first word typed below has 4 characters but
    // takes 6 bytes in UTF-8, so a byte limit would already be full.
    f->characterLimit = 6;
    std::vector<std::string> changed, ended;
    f->onValueChanged.AddListener([&](std::string s) { changed.push_back(s); });
    f->onEndEdit.AddListener([&](std::string s) { ended.push_back(s); });
    Frame();
    EXPECT_TRUE(ph->enabled());
    Click({400, 300});
    ASSERT_TRUE(f->isFocused());
    EXPECT_TRUE(TextInput::active());
    TextInput::PushText("Işık");
    Frame();
    EXPECT_EQ(f->text(), "Işık");
    EXPECT_EQ(f->textComponent->text, "Işık");
    EXPECT_FALSE(ph->enabled());
    TextInput::PushText("ğüş"); // only two more fit
    Frame();
    EXPECT_EQ(f->text(), "Işıkğü");
    // Backspace removes the ü and leaves the caret at 5, two steps left put it at 3, and the Ç
    // goes in there, which moves the caret to 4. Working on bytes would split the Turkish letters.
    TextInput::PushKey("backspace");
    TextInput::PushKey("left");
    TextInput::PushKey("left");
    TextInput::PushText("Ç");
    Frame();
    EXPECT_EQ(f->text(), "IşıÇkğ");
    EXPECT_EQ(f->caretPosition(), 4);
    TextInput::PushKey("return");
    Frame();
    EXPECT_FALSE(f->isFocused());
    EXPECT_FALSE(TextInput::active());
    EXPECT_EQ(ended, std::vector<std::string>({"IşıÇkğ"}));
    EXPECT_EQ(changed.back(), "IşıÇkğ");
    // Typing while not focused goes nowhere.
    TextInput::PushText("x");
    Frame();
    EXPECT_EQ(f->text(), "IşıÇkğ");
    // Numbers only.
    f->contentType = ContentType::IntegerNumber;
    f->SetText("");
    // Focuses the field without a click. The text at this moment, here empty, is what Escape
    // brings back later.
    f->ActivateInputField();
    // The letter is dropped, and a minus sign is taken only at the start, so the last one is
    // dropped too.
    TextInput::PushText("-12a3-");
    Frame();
    EXPECT_EQ(f->text(), "-123");
    // Escape puts back the text from when editing began.
    TextInput::PushKey("escape");
    Frame();
    EXPECT_EQ(f->text(), "");
    EXPECT_FALSE(f->isFocused());
    // Password fields show stars.
    f->contentType = ContentType::Password;
    f->SetText("abc");
    // The stars go into the label as soon as the text is set, with no frame in between.
    EXPECT_EQ(f->textComponent->text, "***");
}

TEST_F(UiFixture, ScrollRectNormalisedPositionAndWheel) {
    Image* view = ImageAt("View", {0, 0}, {200, 100});
    view->gameObject().AddComponent<RectMask2D>();
    auto* sr = view->gameObject().AddComponent<ScrollRect>();
    RectTransform* content = Rect("Content", {0, 0}, {0, 500}, &view->gameObject());
    // Anchored and pivoted at the top edge, the content has y 0 when its top is shown, and y grows
    // as it scrolls down. It is 500 high in a view of 100, so y runs from 0 to 400 and the
    // normalised position is 1 - y / 400.
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    sr->content.reset(content);
    sr->scrollSensitivity = 40;
    Frame();
    EXPECT_NEAR(sr->verticalNormalizedPosition(), 1.0f, 1e-4); // top shown
    sr->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(content->anchoredPosition.y, 400, 1e-3);
    EXPECT_NEAR(sr->verticalNormalizedPosition(), 0.0f, 1e-4);
    sr->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(content->anchoredPosition.y, 200, 1e-3);
    // Out of range, so it is clamped to 1, which puts the content back at the top for the wheel
    // steps below.
    sr->SetVerticalNormalizedPosition(7);
    EXPECT_NEAR(sr->verticalNormalizedPosition(), 1.0f, 1e-4);
    // The wheel over the view scrolls down by its sensitivity per step, and stops at the end.
    MouseAt({400, 300});
    // Two steps of 40 move the content by 80.
    input.next.scroll = -2;
    Frame();
    EXPECT_NEAR(content->anchoredPosition.y, 80, 1e-3);
    EXPECT_NEAR(sr->verticalNormalizedPosition(), 1.0f - 80.0f / 400.0f, 1e-4);
    // This would be 2000 units, far past the 400 there are.
    input.next.scroll = -50;
    Frame();
    EXPECT_NEAR(sr->verticalNormalizedPosition(), 0.0f, 1e-4);
    // The wheel elsewhere does nothing.
    MouseAt({10, 10});
    // Upwards, away from the end where the content now rests. Had the view taken it, the position
    // would have changed visibly.
    input.next.scroll = 3;
    Frame();
    EXPECT_NEAR(sr->verticalNormalizedPosition(), 0.0f, 1e-4);
}

TEST_F(UiFixture, ComponentsAreRegisteredWithTheirFields) {
    struct Case {
        const char* type;
        std::vector<const char*> fields;
    };
    const Case cases[] = {
        {"RectTransform", {"anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta"}},
        {"Canvas", {"sortingOrder"}},
        {"CanvasScaler", {"uiScaleMode", "referenceResolution", "matchWidthOrHeight"}},
        {"CanvasGroup", {"alpha", "interactable", "blocksRaycasts"}},
        {"Image", {"color", "sprite", "texture", "raycastTarget"}},
        {"RawImage", {"color", "texture", "uvRect"}},
        {"Text", {"text", "fontSize", "fontStyle", "alignment", "color", "richText"}},
        {"Button", {"onClick", "interactable"}},
        {"Toggle", {"isOn", "onValueChanged", "group", "graphic"}},
        {"ToggleGroup", {"allowSwitchOff"}},
        {"Slider", {"minValue", "maxValue", "wholeNumbers", "value", "onValueChanged"}},
        {"InputField", {"text", "characterLimit", "contentType", "keyboardType", "onEndEdit"}},
        {"ScrollRect", {"content", "vertical", "scrollSensitivity"}},
        {"EventSystem", {"firstSelectedGameObject"}},
    };
    for (const Case& c : cases) {
        const TypeInfo* t = TypeRegistry::Find(c.type);
        // Fatal, because the loop below uses the pointer.
        ASSERT_NE(t, nullptr) << c.type;
        for (const char* f : c.fields) EXPECT_NE(t->FindField(f), nullptr) << c.type << "." << f;
    }
    // Scene data may write enums by name.
    GameObject* go = engine->CreateObject("T");
    Component* text = go->AddComponent("Text");
    ReadContext ctx;
    ASSERT_TRUE(ReadFields(
        *text, json{{"fontStyle", "BoldAndItalic"}, {"alignment", "MiddleCenter"}, {"text", "Ş"}}, ctx));
    // AddComponent by name returns the base type. The cast holds because the registered name
    // "Text" creates a Text.
    EXPECT_EQ(static_cast<Text*>(text)->fontStyle, FontStyle::BoldAndItalic);
    EXPECT_EQ(static_cast<Text*>(text)->alignment, TextAnchor::MiddleCenter);
}

} // namespace

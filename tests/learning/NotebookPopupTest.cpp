/*
 * Plays the notebook pop-ups on a bare canvas and watches their label, canvas group and anchored
 * position as time is stepped. Creating a pop-up adds its canvas group and audio source and hides
 * it; ShowVortelakPopup then sets text and colour, makes it opaque and starts a routine that
 * shakes it and fades it out. The label has to be on the object before the pop-up is added, since
 * a missing one is reported on creation. Each start takes the current position as the place to
 * return to, so starts that overlap affect each other.
 */
#include "LearningScene.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;
using learntest::LearningScene;

namespace {

/// A fixture with no controller, so nothing puts the time scale back.
struct PopupStage {
    vtest::Fixture f;
    GameObject* canvas;
    PopupStage() {
        canvas = f.Create("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>();
    }
    // Adds the pop-up last, after the RectTransform and the optional Text, because it looks for
    // them as it is created. The anchored position is away from zero, so a pop-up that came to
    // rest at the origin would be noticed.
    template <class P> P* Popup(bool withText = true) {
        GameObject* go = f.Create("VortelakText", &canvas->transform());
        go->AddComponent<RectTransform>()->anchoredPosition = Vector2(10, -30);
        if (withText) go->AddComponent<Text>();
        return go->AddComponent<P>();
    }
};

// Compares each axis by itself with the bound included, so the allowed area is a square: with `by`
// 4, an offset of (4, -4) still passes.
bool Near(Vector2 a, Vector2 b, float by) { return std::abs(a.x - b.x) <= by && std::abs(a.y - b.y) <= by; }

} // namespace

// No frame is stepped here, so the hidden state must come from creation itself and the text,
// colour and opacity from the call itself.
TEST(NotebookPopup, EachKindShowsItsTextAndColour) {
    struct Case {
        const char* kind;
        NotebookPopupSequence* (*make)(PopupStage&);
        const char* text;
        Color color;
    };
    const Color yellow{1, 235.0f / 255, 4.0f / 255, 1};
    const Case cases[] = {
        {"NotebookPopupAnim",
         [](PopupStage& s) -> NotebookPopupSequence* { return s.Popup<NotebookPopupAnim>(); }, "VORTELAK!",
         yellow},
        {"NotebookPopupAnimUlpemo",
         [](PopupStage& s) -> NotebookPopupSequence* { return s.Popup<NotebookPopupAnimUlpemo>(); },
         "ULPEMO KURBO!", yellow},
        {"NotebookPopupAnimZepo",
         [](PopupStage& s) -> NotebookPopupSequence* { return s.Popup<NotebookPopupAnimZepo>(); }, "ZEPO!",
         Color(0.5f, 0.5f, 0.5f, 1)},
    };
    for (const Case& c : cases) {
        PopupStage s;
        NotebookPopupSequence* p = c.make(s);
        EXPECT_EQ(p->typeInfo()->name, c.kind);
        ASSERT_TRUE(p->canvasGroup) << "added on creation";
        ASSERT_TRUE(p->audioSource) << "added on creation";
        EXPECT_FLOAT_EQ(p->canvasGroup->alpha, 0) << c.kind;
        EXPECT_FALSE(p->canvasGroup->blocksRaycasts) << c.kind;
        p->ShowVortelakPopup();
        EXPECT_EQ(p->popupText->text, c.text);
        EXPECT_EQ(p->popupText->color, c.color) << c.kind;
        EXPECT_FLOAT_EQ(p->canvasGroup->alpha, 1) << c.kind;
        EXPECT_TRUE(p->canvasGroup->blocksRaycasts) << c.kind;
    }
}

// The shake ends at 2.5 s and the fade at 3.5 s. The checks fall at 2.52 s (alpha about 0.98),
// 3.02 s (about 0.48) and 3.62 s (0). With the time scale at 0, a routine that ran on scaled time
// would never get past the shake.
TEST(NotebookPopup, ShakesForTwoAndAHalfAndFadesForOneSecondOfRealTimeWhilePaused) {
    PopupStage s;
    auto* p = s.Popup<NotebookPopupAnim>();
    s.f.Step();
    Time::timeScale = 0;
    const Vector2 rest = p->rectTransform->anchoredPosition;
    p->ShowVortelakPopup();

    // Gathered over all frames, since the offset of one single frame may happen to be close to
    // zero.
    bool moved = false;
    for (int frame = 0; frame < 145; ++frame) { // 2.42 s
        const Vector2 at = p->rectTransform->anchoredPosition;
        EXPECT_TRUE(Near(at, rest, 4.0f)) << "frame " << frame;
        moved = moved || at != rest;
        EXPECT_FLOAT_EQ(p->canvasGroup->alpha, 1);
        s.f.Step();
    }
    EXPECT_TRUE(moved);
    s.f.StepSeconds(0.1); // 2.52 s
    EXPECT_EQ(p->rectTransform->anchoredPosition, rest);
    EXPECT_GT(p->canvasGroup->alpha, 0.9f);
    EXPECT_LT(p->canvasGroup->alpha, 1.0f);
    EXPECT_TRUE(p->canvasGroup->blocksRaycasts);
    s.f.StepSeconds(0.5); // halfway through the fade
    EXPECT_NEAR(p->canvasGroup->alpha, 0.5f, 0.05f);
    s.f.StepSeconds(0.6);
    EXPECT_FLOAT_EQ(p->canvasGroup->alpha, 0);
    EXPECT_FALSE(p->canvasGroup->blocksRaycasts);
    EXPECT_FALSE(p->IsRoutineRunning(p->currentRoutine));
    // The time scale is a static and not part of the fixture's objects, so the test restores it.
    Time::timeScale = 1;
}

// The first call shifts the label at once, before any frame. The second call therefore starts from
// the shifted place and returns there when its shake ends, up to 4 away on each axis from where
// the label began.
TEST(NotebookPopup, ASecondStartInTheSameFramePlaysTwiceAndMovesTheRestingPlace) {
    LearningScene s;
    auto* p = s.Popup<NotebookPopupAnim>();
    p->popupSound = gametest::Clip("pop");
    const Vector2 rest = p->rectTransform->anchoredPosition;

    p->ShowVortelakPopup(); // as the controller's reference does
    const Vector2 firstShake = p->rectTransform->anchoredPosition;
    p->ShowVortelakPopup(); // as the pickup's search does
    float level = 0;
    // Both sounds play on one source and add up: 0.05 + 0.05 = 0.1. A restart that cut off the
    // first would give 0.05.
    p->audioSource->GetOutputData(&level, 1);
    EXPECT_NEAR(level, 0.1f, 1e-4f) << "two one-shots of a 0.05 tone";

    // 2.6 s is past the 2.5 s shake; the fade that is then running changes only the alpha, so the
    // position has settled.
    s.f.StepSeconds(2.6);
    const Vector2 settled = p->rectTransform->anchoredPosition;
    EXPECT_EQ(settled, firstShake) << "the second start took the first shake as its rest";
    EXPECT_TRUE(Near(settled, rest, 4.0f));
    EXPECT_NE(settled, rest);
}

// The errors are expected before any call or frame, so they come from creation. The canvas group
// and audio source are still added, but a later start leaves no routine behind.
TEST(NotebookPopup, WithoutATextLabelItSaysSoAndStaysInert) {
    PopupStage s;
    auto* p = s.Popup<NotebookPopupAnim>(false);
    EXPECT_TRUE(s.f.LogContains("VortelakText", LogLevel::Error));
    EXPECT_TRUE(s.f.LogContains("Text bileşeni", LogLevel::Error));
    EXPECT_TRUE(p->canvasGroup);
    EXPECT_TRUE(p->audioSource);
    p->ShowVortelakPopup();
    EXPECT_FALSE(p->currentRoutine);
    s.f.Step();
}

// Zepo is created first on purpose: the search for the plain kind has to pass over it, while the
// search for the shared base returns it.
TEST(NotebookPopup, TheKindsAreFoundApartByTypeAndByName) {
    PopupStage s;
    auto* zepo = s.Popup<NotebookPopupAnimZepo>();
    auto* plain = s.Popup<NotebookPopupAnim>();
    EXPECT_EQ(FindObjectOfType<NotebookPopupAnim>(true), plain);
    EXPECT_EQ(FindObjectOfType<NotebookPopupSequence>(true), zepo) << "the shared body finds any kind";
    const TypeInfo* plainType = TypeRegistry::Find("NotebookPopupAnim");
    ASSERT_NE(plainType, nullptr);
    EXPECT_FALSE(zepo->typeInfo()->IsA(plainType->type)) << "a scene reference to the plain kind skips Zepo";
    // The fields must be found through the derived kind's type information, because scene data
    // sets them by name on whichever kind it places.
    for (const char* field : {"popupText", "rectTransform", "canvasGroup", "audioSource", "popupSound"})
        EXPECT_NE(zepo->typeInfo()->FindField(field), nullptr) << field;
}

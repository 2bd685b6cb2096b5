// The main menu's splash text: a random message, the fade in, stay and fade out on real time with its
// background, switching itself off at the end; and the hover blend frozen beside it at time scale 0.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "src/menus/MenuButtonHover.h"
#include "src/menus/MenuTextFadeEffect.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace engine;

namespace {

// Builds a hidden label under a background image and drives its fade by activating the label and
// stepping frames. Activation picks the message and sets both alphas to 0 at once, so the tests
// can check these before the first step. The alpha then rises for 0.5 s, holds for 2 s and falls
// for 0.8 s, after which label and background are switched off. Time::timeScale is global, so the
// constructor and the destructor set it to 1 to keep one test from slowing the next.
struct Splash {
    vtest::Fixture f;
    GameObject* go = nullptr;
    Text* text = nullptr;
    Image* background = nullptr;
    MenuTextFadeEffect* fade = nullptr;
    explicit Splash(bool emptyList = false) {
        Time::timeScale = 1;
        GameObject* bg = f.Create("Splash Background");
        background = bg->AddComponent<Image>();
        background->color = {0.1f, 0.2f, 0.3f, 0.8f};
        go = f.Create("Splash", &bg->transform());
        // The object is off before the component is added, so the list and the background below
        // are in place when activation draws the message.
        go->SetActive(false);
        text = go->AddComponent<Text>();
        text->text = "own text";
        text->color = {1, 1, 0, 1};
        fade = go->AddComponent<MenuTextFadeEffect>();
        if (emptyList) fade->randomTexts.clear();
        fade->backgroundImage = background;
    }
    ~Splash() { Time::timeScale = 1; }
};

} // namespace

TEST(MenuTextFadeEffect, TheDefaultsAreTheNineMessages) {
    MenuTextFadeEffect defaults;
    ASSERT_EQ(defaults.randomTexts.size(), 9u);
    EXPECT_EQ(defaults.randomTexts[0], "GOKLERDE KARTAL GIBIYIIIMMMMM");
    EXPECT_EQ(defaults.randomTexts[4], "ITS TEZGAH TIME!");
    EXPECT_EQ(defaults.randomTexts[8], "@zorbik771.....");
    EXPECT_FLOAT_EQ(defaults.fadeInTime, 0.5f);
    EXPECT_FLOAT_EQ(defaults.stayTime, 2.0f);
    EXPECT_FLOAT_EQ(defaults.fadeOutTime, 0.8f);
}

TEST(MenuTextFadeEffect, FadesInStaysFadesOutAndSwitchesItselfOff) {
    Splash s;
    s.go->SetActive(true);
    const std::vector<std::string>& list = s.fade->randomTexts;
    EXPECT_NE(std::find(list.begin(), list.end(), s.text->text), list.end()) << s.text->text;
    EXPECT_FLOAT_EQ(s.text->color.a, 0);
    EXPECT_FLOAT_EQ(s.background->color.a, 0);
    EXPECT_FLOAT_EQ(s.background->color.r, 0.1f) << "only the alpha changes";
    s.f.Step(1); // ends the routine's first wait and makes the first fade step
    s.f.Step(14);
    // Fifteen frames of 1/60 s are 0.25 s, half of the fade-in.
    EXPECT_NEAR(s.text->color.a, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(s.background->color.a, s.text->color.a);
    s.f.Step(16);
    EXPECT_FLOAT_EQ(s.text->color.a, 1);
    s.f.StepSeconds(1.9);
    EXPECT_FLOAT_EQ(s.text->color.a, 1) << "stays for 2 s";
    // The 0.1 s completes the stay of 2 s, and the 0.4 s is half of the 0.8 s fade-out.
    s.f.StepSeconds(0.1 + 0.4);
    EXPECT_NEAR(s.text->color.a, 0.5f, 0.05f);
    EXPECT_TRUE(s.go->activeSelf());
    s.f.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(s.text->color.a, 0);
    EXPECT_FALSE(s.go->activeSelf());
    EXPECT_FALSE(s.background->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(s.text->color.r, 1);
    EXPECT_FLOAT_EQ(s.text->color.b, 0);
}

TEST(MenuTextFadeEffect, EveryActivationDrawsANewMessage) {
    Splash s;
    std::set<std::string> seen;
    for (int i = 0; i < 12; ++i) {
        s.go->SetActive(true);
        s.background->gameObject().SetActive(true);
        seen.insert(s.text->text);
        s.f.Step(2);
        s.go->SetActive(false);
    }
    // Messages are drawn at random and may repeat, so twelve activations are only asked for four
    // different ones out of nine.
    EXPECT_GE(seen.size(), 4u);
    for (const std::string& t : seen)
        EXPECT_NE(std::find(s.fade->randomTexts.begin(), s.fade->randomTexts.end(), t),
                  s.fade->randomTexts.end());
}

TEST(MenuTextFadeEffect, AnEmptyListKeepsTheLabelsTextButStillFades) {
    Splash s(true);
    s.go->SetActive(true);
    EXPECT_EQ(s.text->text, "own text");
    // One second falls inside the stay, which runs from 0.5 s to 2.5 s. The three seconds that
    // follow pass the end of the fade-out at 3.3 s.
    s.f.StepSeconds(1);
    EXPECT_FLOAT_EQ(s.text->color.a, 1);
    s.f.StepSeconds(3);
    EXPECT_FALSE(s.go->activeSelf());
    EXPECT_EQ(s.text->text, "own text");
}

TEST(MenuTextFadeEffect, AtTimeScaleZeroTheSplashFadesWhileTheHoverHolds) {
    Splash s;
    GameObject* button = s.f.Create("Button");
    auto* image = button->AddComponent<Image>();
    auto* hover = button->AddComponent<MenuButtonHover>();
    s.f.Step();
    Time::timeScale = 0;
    s.f.Step(); // a frame of no game time, so the step made on entering moves nothing
    s.go->SetActive(true);
    hover->OnPointerEnter({});
    s.f.StepSeconds(1);
    EXPECT_FLOAT_EQ(s.text->color.a, 1) << "the splash runs on real time";
    EXPECT_FLOAT_EQ(button->transform().localScale().x, 1) << "the hover needs game time";
    EXPECT_FLOAT_EQ(image->color.b, 1);
    Time::timeScale = 1;
    // The pointer entered while game time stood still, and that is not lost: once time runs, ten
    // frames complete the blend to scale 1.15 and blue 0.6.
    s.f.Step(10);
    EXPECT_NEAR(button->transform().localScale().x, 1.15f, 1e-5f);
    EXPECT_NEAR(image->color.b, 0.6f, 1e-5f);
}

// The screens without a player, played as a person plays them. The bot looks for a moment (real
// time, since some screens hold the game's time), then: on the logo screen it clicks, on the
// warning it presses a key, in the main menu it waits until the logo overlay has given way to the
// buttons, moves the pointer onto the story button, lets it rest there a moment and clicks; on an
// end screen it presses a key. It presses again now and then while the screen stays. Back in the
// main menu once the run is decided, it writes the run's summary and ends the program.
#include "src/bot/AutoplayBot.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "src/bot/BotInputSource.h"
#include "src/bot/BotText.h"
#include "src/common/SceneNames.h"
#include "src/endings/ResultsScreenScript.h"
#include "src/menus/InputTypeManager.h"
#include "src/menus/IntroSceneManager.h"
#include "src/menus/StartButton.h"
#include "src/menus/WarningScreenScript.h"

using namespace engine;

namespace {

// Real seconds a person takes to read a screen before pressing, and between presses.
constexpr double kLookFirst = 0.5;
constexpr double kPressAgain = 1.5;
constexpr double kReadEnd = 2.0;
// Real seconds the pointer rests on a button before the click.
constexpr double kPointerRest = 0.25;
constexpr double kRetryClick = 3.0;
// Real seconds after which an end screen that does not leave ends the run where it is.
constexpr double kEndScreenGivesUp = 30.0;

const char* ScreenName(int s) {
    static const char* const kNames[] = {"", "logo", "warning", "main menu", "end"};
    return kNames[s];
}

bool Within(GameObject* hit, const GameObject& button) {
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == &button) return true;
    return false;
}

// The story button as the player sees it: shown, clickable and laid out; null otherwise.
StartButton* VisibleStoryButton(Vector2& centre) {
    for (StartButton* b : FindObjectsOfType<StartButton>(true)) {
        // The story school's own button: the car scene starts in story mode too.
        if (b->currentMode != StartButton::Mode::Story || b->sceneName != SceneNames::School ||
            !b->gameObject().activeInHierarchy())
            continue;
        const Selectable* s = b->GetComponent<Selectable>();
        const RectTransform* rt = b->GetComponent<RectTransform>();
        if (!s || !s->IsInteractable() || !rt || rt->rect().width <= 0) continue;
        const auto c = rt->GetWorldCorners();
        centre = Vector2((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
        // Nothing laid over it.
        UiSystem* ui = UiSystem::Get();
        if (!ui || !Within(ui->Raycast(centre), b->gameObject())) continue;
        return b;
    }
    return nullptr;
}

} // namespace

bool AutoplayBot::StartScreen(const std::string& scene) {
    if (FindObjectOfType<IntroSceneManager>())
        screen_ = Screen::Logo;
    else if (FindObjectOfType<WarningScreenScript>() ||
             (InputTypeManager::itm && !InputTypeManager::itm->isFadingOut))
        screen_ = Screen::Warning;
    else if (scene == SceneNames::MainMenu || !FindObjectsOfType<StartButton>(true).empty())
        screen_ = Screen::Menu;
    else if (scene == SceneNames::GameOver || scene == SceneNames::Results ||
             FindObjectOfType<ResultsScreenScript>())
        screen_ = Screen::End;
    else
        return false;
    if (screen_ == Screen::End) {
        // Reaching a results screen is the win; a game-over screen the loss (when the catch went unseen).
        AutoplayRun& r = Record();
        if (!r.decided()) {
            r.outcome = scene == SceneNames::GameOver ? "caught" : "won";
            Log::Info("autoplay: the run is " + r.outcome + " after " + BotText::Fixed(r.playSeconds) +
                      " s of play with " + std::to_string(r.notebooks) + " notebooks.");
        }
    }
    BotInputSource::Get().Attach();
    screenSince_ = Time::unscaledTime();
    nextPress_ = screenSince_ + (screen_ == Screen::End ? kReadEnd : kLookFirst);
    Log::Info("autoplay: on the " + std::string(ScreenName(static_cast<int>(screen_))) + " screen (\"" +
              scene + "\").");
    if (screen_ == Screen::Menu && run().decided()) FinishRun();
    return true;
}

void AutoplayBot::FinishRun() {
    AutoplayRun& r = Record();
    r.finished = true;
    std::string path;
    for (const std::string& s : r.scenes) path += (path.empty() ? "" : " > ") + s;
    Log::Info("autoplay: run over: " + r.outcome + " after " + BotText::Fixed(r.playSeconds) +
              " s of play, " + std::to_string(r.notebooks) + " notebooks; scenes " + path + ".");
    stopped_ = true;
    BotInputSource::Get().ReleasePointer();
    if (Engine* e = Engine::Get()) e->Quit();
}

void AutoplayBot::UpdateScreen() {
    const double t = Time::unscaledTime();
    if (screen_ == Screen::Menu) return PlayMenu(t);
    if (t < nextPress_) return;
    if (screen_ == Screen::End && t - screenSince_ > kEndScreenGivesUp) {
        Log::Warning("autoplay: the end screen has not gone back to the main menu after " +
                     BotText::Fixed(kEndScreenGivesUp, 0) + " s of presses; the run ends here.");
        return FinishRun();
    }
    const bool again = overlayLogged_; // one line per screen, however often it presses
    overlayLogged_ = true;
    nextPress_ = t + kPressAgain;
    BotInputSource& hand = BotInputSource::Get();
    if (screen_ == Screen::Logo) {
        hand.PointAt(Vector2(engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f));
        hand.Click(0);
        if (!again) Log::Info("autoplay: clicks the logo away.");
    } else {
        hand.PressKey("space");
        if (!again)
            Log::Info(std::string("autoplay: presses space on the ") + ScreenName(static_cast<int>(screen_)) +
                      " screen.");
    }
}

void AutoplayBot::PlayMenu(double t) {
    // Clicked: the story is loading; a click that went nowhere is tried again.
    if (clickedAt_ >= 0 && t - clickedAt_ < kRetryClick) return;
    Vector2 centre;
    if (!VisibleStoryButton(centre)) {
        pointedAt_ = -1;
        if (!overlayLogged_) Log::Info("autoplay: waits for the menu's overlay to give way to the buttons.");
        overlayLogged_ = true;
        return;
    }
    BotInputSource& hand = BotInputSource::Get();
    if (pointedAt_ < 0 || clickedAt_ >= 0) {
        hand.PointAt(centre);
        pointedAt_ = t;
        clickedAt_ = -1;
        Log::Info("autoplay: moves the pointer onto the story button at (" + BotText::Fixed(centre.x, 0) +
                  ", " + BotText::Fixed(centre.y, 0) + ") after " + BotText::Fixed(t - screenSince_) + " s.");
        return;
    }
    if (t - pointedAt_ < kPointerRest) return;
    hand.Click(0);
    clickedAt_ = t;
    Record().started = true;
    Log::Info("autoplay: clicks the story button.");
}

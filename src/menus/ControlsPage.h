#pragma once
// The controls page: a row per action with its keys and gamepad input; a click on a slot waits for
// the new key, mouse button, pad button or stick (Esc cancels, and so do ten quiet seconds). An
// input another action already uses asks first. The look settings (invert Y for mouse and pad, raw
// mouse, pad look speed, dead zones) sit beside the rows. Every change applies at once and goes to
// the player's bindings file; Reset puts back the shipped table. The texts it makes (rows, prompt,
// question, status line) follow a change of language like the scene's labels.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"
#include "engine/input/Bindings.h"
#include "src/common/MenuSelectionLink.h"
#include "src/lang/Strings.h"
#include "src/menus/ControlsRows.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Button;
class Selectable;
class Slider;
class Text;
class Toggle;
} // namespace engine

class ControlsPage : public engine::Behaviour {
public:
    /// The selection keeper; without one the page parks the selection on its dummy itself.
    engine::Ref<MenuSelectionLink> uiController;
    engine::Ref<engine::Selectable> dummyButtonPC;
    engine::Ref<engine::Selectable> firstButton;
    /// The page "Cancel" returns to.
    engine::Ref<engine::GameObject> back;
    /// Where the rows are made (their top edge is the parent's top).
    engine::Ref<engine::GameObject> rows;
    /// Shown while a slot waits for an input; covers the page so the click that binds hits nothing.
    engine::Ref<engine::GameObject> prompt;
    engine::Ref<engine::Text> promptText;
    /// Shown when the new input is in use elsewhere.
    engine::Ref<engine::GameObject> conflict;
    engine::Ref<engine::Text> conflictText;
    engine::Ref<engine::Button> conflictConfirm;
    engine::Ref<engine::Button> conflictCancel;
    engine::Ref<engine::Button> resetButton;
    /// A line for what just happened ("saved", "could not save").
    engine::Ref<engine::Text> status;
    engine::Ref<engine::Toggle> invertMouseY;
    engine::Ref<engine::Toggle> rawMouse;
    engine::Ref<engine::Toggle> invertPadY;
    engine::Ref<engine::Slider> padLookSpeed;
    engine::Ref<engine::Slider> moveDeadZone;
    engine::Ref<engine::Slider> lookDeadZone;

    static void Reflect(engine::TypeBuilder<ControlsPage>& t);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    enum class State { Idle, Waiting, Confirming };
    /// Makes a status line in the language shown when it is called; empty: no line.
    using Line = std::function<std::string()>;
    void SetUp();
    void ShowTable();
    void ShowSlots();
    /// Every text the page made, again in the current language.
    void ShowTexts();
    void ShowPrompt();
    void ShowConflict();
    void BeginWait(size_t row, engine::BindSlot slot);
    void TakePress(const std::string& source, int stickSign);
    void Apply(bool takeFromOthers);
    void EndWait(const Line& message);
    void Reset();
    void Changed(bool saveNow);
    void Save();
    void SetStatus(const Line& line);
    void Navigation(bool on);

    engine::BindingTable base_, table_;
    std::vector<ControlsRow> rows_;
    State state_ = State::Idle;
    size_t waitRow_ = 0;
    engine::BindSlot waitSlot_ = engine::BindSlot::Key1;
    std::string pending_;
    int pendingSign_ = 1;
    int stateFrames_ = 0;     // frames since the state began: its first frame takes no press
    int navigationOnIn_ = -1; // frames until the event system navigates again (-1: no change)
    double waitStarted_ = 0;
    double saveAt_ = -1; // real time for a slider's change to be written
    bool dirty_ = false;
    bool loading_ = false; // controls set from the table, not by the player
    bool setUp_ = false;
    Line status_;
    Language shownLanguage_ = Language::English;
    uint64_t shownGeneration_ = 0;
};

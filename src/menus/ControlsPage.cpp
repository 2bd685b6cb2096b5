#include "src/menus/ControlsPage.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/input/BindingsFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "src/common/InputNames.h"

using namespace engine;

namespace {
constexpr double kWaitSeconds = 10;
constexpr double kSliderSaveDelay = 0.5;
constexpr const char* kEscape = "escape";
// The window's screenshot key: bound to an action it would take a picture at every press.
constexpr const char* kScreenshotKey = "f12";

std::string WaitLine(const RebindAction& action, BindSlot slot) {
    const std::string what = ControlsActionLabel(action);
    if (action.part == ActionPart::LookX || action.part == ActionPart::LookY)
        return "Bir \u00e7ubu\u011fu itin \u00b7 Push a stick for\n" + what;
    if (slot == BindSlot::Gamepad)
        return action.part == ActionPart::Button
                   ? "Bir kol d\u00fc\u011fmesine bas\u0131n \u00b7 Press a pad button for\n" + what
                   : "Kol d\u00fc\u011fmesi ya da \u00e7ubuk \u00b7 Press a pad button or push a stick "
                     "for\n" +
                         what;
    return "Bir tu\u015fa bas\u0131n \u00b7 Press a key or mouse button for\n" + what;
}
} // namespace

void ControlsPage::Reflect(TypeBuilder<ControlsPage>& t) {
    VORTELAK_FIELDS(t, uiController, dummyButtonPC, firstButton, back, status);
    VORTELAK_REQUIRED_FIELDS(t, rows, prompt, promptText, conflict, conflictText, conflictConfirm,
                             conflictCancel, resetButton, invertMouseY, rawMouse, invertPadY, padLookSpeed,
                             moveDeadZone, lookDeadZone);
}

void ControlsPage::SetUp() {
    setUp_ = true;
    base_ = BaseBindings();
    table_ = InstalledBindings();
    if (rows) {
        const std::vector<RebindAction> actions = ControlsPageActions(table_);
        for (size_t i = 0; i < actions.size(); ++i) {
            rows_.push_back(BuildControlsRow(rows->transform(), actions[i], static_cast<int>(i)));
            for (int s = 0; s < 3; ++s)
                rows_.back().slots[s]->onClick.AddListener(
                    *this, [this, i, s] { BeginWait(i, static_cast<BindSlot>(s)); });
        }
    }
    // The keyboard's first step from the parked selection lands on the first binding.
    if (dummyButtonPC && !rows_.empty()) {
        Selectable* first =
            rows_.front().slots[0]->interactable ? rows_.front().slots[0] : rows_.front().slots[2];
        dummyButtonPC->navigation = NavigationMode::Explicit;
        dummyButtonPC->selectOnUp = dummyButtonPC->selectOnDown = first;
        dummyButtonPC->selectOnLeft = dummyButtonPC->selectOnRight = first;
    }
    if (conflictConfirm) conflictConfirm->onClick.AddListener(*this, [this] { Apply(true); });
    if (conflictCancel)
        conflictCancel->onClick.AddListener(*this, [this] { EndWait("Vazge\u00e7ildi \u00b7 Cancelled"); });
    if (resetButton) resetButton->onClick.AddListener(*this, [this] { Reset(); });
    auto toggle = [this](Ref<Toggle>& t, bool BindingTable::*field) {
        if (!t) return;
        t->onValueChanged.AddListener(*this, [this, field](bool on) {
            if (loading_) return;
            table_.*field = on;
            Changed(true);
        });
    };
    toggle(invertMouseY, &BindingTable::invertMouseY);
    toggle(rawMouse, &BindingTable::rawMouse);
    toggle(invertPadY, &BindingTable::invertLookY);
    auto slider = [this](Ref<Slider>& s, float BindingTable::*field) {
        if (!s) return;
        s->onValueChanged.AddListener(*this, [this, field](float v) {
            if (loading_) return;
            table_.*field = v;
            Changed(false);
        });
    };
    slider(padLookSpeed, &BindingTable::lookSensitivity);
    slider(moveDeadZone, &BindingTable::moveDeadZone);
    slider(lookDeadZone, &BindingTable::lookDeadZone);
}

void ControlsPage::OnEnable() {
    if (!setUp_) SetUp();
    table_ = InstalledBindings();
    state_ = State::Idle;
    if (prompt) prompt->SetActive(false);
    if (conflict) conflict->SetActive(false);
    SetStatus("");
    ShowTable();
    if (uiController)
        uiController->SwitchMenu(dummyButtonPC.get(), firstButton.get(), nullptr);
    else if (dummyButtonPC)
        dummyButtonPC->Select();
}

void ControlsPage::OnDisable() {
    if (state_ != State::Idle) {
        state_ = State::Idle;
        Navigation(true);
    }
    navigationOnIn_ = -1;
    Save();
}

void ControlsPage::ShowTable() {
    for (ControlsRow& row : rows_)
        for (int s = 0; s < 3; ++s)
            if (row.slotText[s])
                row.slotText[s]->text =
                    ControlsSlotLabel(SlotSources(table_, row.action, static_cast<BindSlot>(s)));
    loading_ = true;
    if (invertMouseY) invertMouseY->SetIsOnWithoutNotify(table_.invertMouseY);
    if (rawMouse) rawMouse->SetIsOnWithoutNotify(table_.rawMouse);
    if (invertPadY) invertPadY->SetIsOnWithoutNotify(table_.invertLookY);
    if (padLookSpeed) padLookSpeed->SetValueWithoutNotify(table_.lookSensitivity);
    if (moveDeadZone) moveDeadZone->SetValueWithoutNotify(table_.moveDeadZone);
    if (lookDeadZone) lookDeadZone->SetValueWithoutNotify(table_.lookDeadZone);
    loading_ = false;
}

void ControlsPage::Navigation(bool on) {
    if (EventSystem* es = EventSystem::current()) es->sendNavigationEvents = on;
}

void ControlsPage::BeginWait(size_t row, BindSlot slot) {
    if (state_ != State::Idle || row >= rows_.size()) return;
    state_ = State::Waiting;
    waitRow_ = row;
    waitSlot_ = slot;
    stateFrames_ = 0;
    waitStarted_ = Time::realtimeSinceStartup();
    navigationOnIn_ = -1;
    // Arrow keys, Enter and the pad's A are inputs to bind now, not menu moves.
    Navigation(false);
    if (promptText)
        promptText->text = WaitLine(rows_[row].action, slot) + "\n\n(Esc: vazge\u00e7 \u00b7 cancel)";
    if (prompt) prompt->SetActive(true);
}

void ControlsPage::Update() {
    if (navigationOnIn_ > 0 && --navigationOnIn_ == 0) {
        navigationOnIn_ = -1;
        Navigation(true);
    }
    if (saveAt_ >= 0 && Time::realtimeSinceStartup() >= saveAt_) Save();

    switch (state_) {
    case State::Idle:
        if (Input::GetButtonDown(Buttons::Cancel) && back) {
            back->SetActive(true);
            gameObject().SetActive(false);
        }
        return;
    case State::Waiting: {
        // The press that opened the wait (a click, Enter) is still this frame's: skip it.
        if (++stateFrames_ <= 1) return;
        if (Input::GetKeyDown(kEscape)) {
            EndWait("Vazge\u00e7ildi \u00b7 Cancelled");
            return;
        }
        if (Time::realtimeSinceStartup() - waitStarted_ > kWaitSeconds) {
            EndWait("S\u00fcre doldu \u00b7 Nothing pressed");
            return;
        }
        int sign = 0;
        const std::string source = NewPress(Input::current(), Input::previous(), sign);
        if (!source.empty() && source != kEscape && source != kScreenshotKey &&
            SlotAccepts(rows_[waitRow_].action, waitSlot_, source))
            TakePress(source, sign);
        return;
    }
    case State::Confirming:
        ++stateFrames_;
        if (stateFrames_ > 1 && (Input::GetKeyDown(kEscape) || Input::GetButtonDown(Buttons::Cancel)))
            EndWait("Vazge\u00e7ildi \u00b7 Cancelled");
        return;
    }
}

void ControlsPage::TakePress(const std::string& source, int stickSign) {
    pending_ = source;
    pendingSign_ = stickSign == 0 ? 1 : stickSign;
    const std::vector<RebindAction> users = ActionsUsing(table_, source, rows_[waitRow_].action);
    if (users.empty()) {
        Apply(false);
        return;
    }
    std::string names;
    for (const RebindAction& a : users) names += (names.empty() ? "" : ", ") + ControlsActionLabel(a);
    if (conflictText)
        conflictText->text = SourceLabel(source) +
                             " zaten kullan\u0131l\u0131yor \u00b7 is already used by:\n" + names + "\n\n" +
                             ControlsActionLabel(rows_[waitRow_].action) +
                             " i\u00e7in al\u0131ns\u0131n m\u0131? \u00b7 Move it here?";
    state_ = State::Confirming;
    stateFrames_ = 0;
    if (prompt) prompt->SetActive(false);
    if (conflict) conflict->SetActive(true);
    if (conflictConfirm) conflictConfirm->Select();
    // From the next frame: this frame's press (Enter, the pad's A) must not answer the question.
    navigationOnIn_ = 2;
}

void ControlsPage::Apply(bool takeFromOthers) {
    if (state_ == State::Idle) return;
    const RebindAction action = rows_[waitRow_].action;
    if (takeFromOthers)
        for (const RebindAction& other : ActionsUsing(table_, pending_, action))
            Unbind(table_, other, pending_);
    if (!Rebind(table_, action, waitSlot_, pending_, pendingSign_)) {
        Log::Warning("ControlsPage '" + name() + "': " + pending_ +
                     " does not fit that slot; nothing changed.");
        EndWait("");
        return;
    }
    Changed(true);
    EndWait(ControlsActionLabel(action) + ": " + SourceLabel(pending_));
}

void ControlsPage::EndWait(const std::string& message) {
    const size_t row = waitRow_;
    const BindSlot slot = waitSlot_;
    const bool wasWaiting = state_ != State::Idle;
    state_ = State::Idle;
    if (prompt) prompt->SetActive(false);
    if (conflict) conflict->SetActive(false);
    ShowTable();
    if (!message.empty() || wasWaiting) SetStatus(message);
    // Back on the slot for the keyboard and pad; the menu moves again from the next frame.
    if (wasWaiting && row < rows_.size()) rows_[row].slots[static_cast<int>(slot)]->Select();
    navigationOnIn_ = 2;
}

void ControlsPage::Reset() {
    if (state_ != State::Idle) return;
    table_ = base_;
    Changed(true);
    ShowTable();
    SetStatus("Varsay\u0131lanlar \u00b7 Defaults restored");
}

void ControlsPage::Changed(bool saveNow) {
    UseBindings(table_);
    dirty_ = true;
    if (saveNow)
        Save();
    else
        saveAt_ = Time::realtimeSinceStartup() + kSliderSaveDelay;
}

void ControlsPage::Save() {
    saveAt_ = -1;
    if (!dirty_) return;
    dirty_ = false;
    if (SaveUserBindings(table_, base_) == UserBindingsWrite::Failed)
        SetStatus("Kaydedilemedi \u00b7 Could not save: the keys apply until you quit");
}

void ControlsPage::SetStatus(const std::string& text) {
    if (status) status->text = text;
}

VORTELAK_COMPONENT(ControlsPage);

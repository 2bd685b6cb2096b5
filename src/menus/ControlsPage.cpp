/*
 * Runs the rebinding of controls as a state machine over table_, a working copy of the installed
 * bindings. A click on a slot enters BeginWait, Update watches for a new press, and TakePress
 * either applies it or asks about a conflict first. Apply edits the table and EndWait returns to
 * Idle from both dialogs. Edits pass through Changed, which installs the table at once and saves
 * it now or after a delay. Menu navigation is off during a wait and comes back through a frame
 * countdown in Update.
 */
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
#include "src/menus/MenuText.h"

using namespace engine;

namespace {
constexpr double kWaitSeconds = 10;
// A dragged slider reports many values in a row; the delay gathers them into one save.
constexpr double kSliderSaveDelay = 0.5;
constexpr const char* kEscape = "escape";
// The window's screenshot key: bound to an action it would take a picture at every press.
constexpr const char* kScreenshotKey = "f12";

// The look axes ask for a stick whatever the slot. Otherwise a gamepad slot asks for a button, or
// for a button or stick when the action is not a plain button, and the remaining slots ask for a
// key.
std::string WaitLine(const RebindAction& action, BindSlot slot) {
    const char* key = "controls.waitKey";
    if (action.part == ActionPart::LookX || action.part == ActionPart::LookY)
        key = "controls.waitStick";
    else if (slot == BindSlot::Gamepad)
        key = action.part == ActionPart::Button ? "controls.waitPadButton" : "controls.waitPadOrStick";
    return FilledText(key, {{"action", ControlsActionLabel(action)}});
}

// Returns a function instead of finished text, so ShowTexts can produce the status line again
// after a change of language.
std::function<std::string()> Said(const char* key) {
    return [key] { return Strings::Get(key); };
}
} // namespace

void ControlsPage::Reflect(TypeBuilder<ControlsPage>& t) {
    VORTELAK_FIELDS(t, uiController, dummyButtonPC, firstButton, back, status);
    VORTELAK_REQUIRED_FIELDS(t, rows, prompt, promptText, conflict, conflictText, conflictConfirm,
                             conflictCancel, resetButton, invertMouseY, rawMouse, invertPadY, padLookSpeed,
                             moveDeadZone, lookDeadZone);
}

// Runs once, at the first OnEnable; a second run would add the rows and listeners again.
void ControlsPage::SetUp() {
    setUp_ = true;
    base_ = BaseBindings();
    table_ = InstalledBindings();
    if (rows) {
        const std::vector<RebindAction> actions = ControlsPageActions(table_);
        for (size_t i = 0; i < actions.size(); ++i) {
            rows_.push_back(BuildControlsRow(rows->transform(), actions[i], static_cast<int>(i)));
            // The listeners keep the row's index rather than a reference, because rows_ is still
            // growing and may move its elements.
            for (int s = 0; s < 3; ++s)
                rows_.back().slots[s]->onClick.AddListener(
                    *this, [this, i, s] { BeginWait(i, static_cast<BindSlot>(s)); });
        }
    }
    // The keyboard's first step from the parked selection lands on the first binding.
    if (dummyButtonPC && !rows_.empty()) {
        // When the first slot of the top row cannot be used, the third one takes its place.
        Selectable* first =
            rows_.front().slots[0]->interactable ? rows_.front().slots[0] : rows_.front().slots[2];
        dummyButtonPC->navigation = NavigationMode::Explicit;
        dummyButtonPC->selectOnUp = dummyButtonPC->selectOnDown = first;
        dummyButtonPC->selectOnLeft = dummyButtonPC->selectOnRight = first;
    }
    if (conflictConfirm) conflictConfirm->onClick.AddListener(*this, [this] { Apply(true); });
    if (conflictCancel)
        conflictCancel->onClick.AddListener(*this, [this] { EndWait(Said("controls.cancelled")); });
    if (resetButton) resetButton->onClick.AddListener(*this, [this] { Reset(); });
    auto toggle = [this](Ref<Toggle>& t, bool BindingTable::*field) {
        if (!t) return;
        t->onValueChanged.AddListener(*this, [this, field](bool on) {
            // Set while ShowTable fills the controls, so a value event raised then is not mistaken
            // for an edit.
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
    // Read again at each opening, so bindings installed elsewhere since the last visit are not
    // overwritten by an old copy.
    table_ = InstalledBindings();
    state_ = State::Idle;
    if (prompt) prompt->SetActive(false);
    if (conflict) conflict->SetActive(false);
    SetStatus(nullptr);
    ShowTexts();
    ShowTable();
    if (uiController)
        uiController->SwitchMenu(dummyButtonPC.get(), firstButton.get(), nullptr);
    else if (dummyButtonPC)
        dummyButtonPC->Select();
}

void ControlsPage::OnDisable() {
    // Closing the page during a wait or a question restores navigation here, since the countdown
    // in Update stops with the page.
    if (state_ != State::Idle) {
        state_ = State::Idle;
        Navigation(true);
    }
    navigationOnIn_ = -1;
    // Writes a slider change whose delay has not run out yet.
    Save();
}

void ControlsPage::ShowSlots() {
    for (ControlsRow& row : rows_)
        for (int s = 0; s < 3; ++s)
            SetControlsSlotText(row, s,
                                ControlsSlotLabel(SlotSources(table_, row.action, static_cast<BindSlot>(s))));
}

void ControlsPage::ShowTexts() {
    // Update compares these two with the current values to notice that the texts need rebuilding.
    shownLanguage_ = Strings::Current();
    shownGeneration_ = Strings::Generation();
    for (ControlsRow& row : rows_)
        if (row.label) row.label->text = ControlsActionLabel(row.action);
    ShowSlots();
    if (state_ == State::Waiting) ShowPrompt();
    if (state_ == State::Confirming) ShowConflict();
    if (status) status->text = status_ ? status_() : "";
}

void ControlsPage::ShowPrompt() {
    if (promptText && waitRow_ < rows_.size())
        promptText->text =
            WaitLine(rows_[waitRow_].action, waitSlot_) + "\n\n" + Strings::Get("controls.waitCancel");
}

void ControlsPage::ShowConflict() {
    if (!conflictText || waitRow_ >= rows_.size()) return;
    std::string names;
    for (const RebindAction& a : ActionsUsing(table_, pending_, rows_[waitRow_].action))
        names += (names.empty() ? "" : ", ") + ControlsActionLabel(a);
    conflictText->text =
        FilledText("controls.conflict", {{"source", ControlsSourceLabel(pending_)},
                                         {"users", names},
                                         {"action", ControlsActionLabel(rows_[waitRow_].action)}});
}

void ControlsPage::ShowTable() {
    ShowSlots();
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
    // A wait in progress keeps its row and slot; further clicks on slots are ignored until it
    // ends.
    if (state_ != State::Idle || row >= rows_.size()) return;
    state_ = State::Waiting;
    waitRow_ = row;
    waitSlot_ = slot;
    stateFrames_ = 0;
    waitStarted_ = Time::realtimeSinceStartup();
    // Drops a countdown left by an earlier EndWait, which would otherwise switch navigation on in
    // the middle of this wait.
    navigationOnIn_ = -1;
    // Arrow keys, Enter and the pad's A are inputs to bind now, not menu moves.
    Navigation(false);
    ShowPrompt();
    if (prompt) prompt->SetActive(true);
}

void ControlsPage::Update() {
    // A count of 2 set during Update becomes 1 on the next call and 0 on the one after, when
    // navigation returns; -1 means that no countdown is running.
    if (navigationOnIn_ > 0 && --navigationOnIn_ == 0) {
        navigationOnIn_ = -1;
        Navigation(true);
    }
    // A negative saveAt_ means that no delayed save is pending.
    if (saveAt_ >= 0 && Time::realtimeSinceStartup() >= saveAt_) Save();
    if (shownLanguage_ != Strings::Current() || shownGeneration_ != Strings::Generation()) ShowTexts();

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
            EndWait(Said("controls.cancelled"));
            return;
        }
        if (Time::realtimeSinceStartup() - waitStarted_ > kWaitSeconds) {
            EndWait(Said("controls.timedOut"));
            return;
        }
        int sign = 0;
        const std::string source = NewPress(Input::current(), Input::previous(), sign);
        // A press that does not fit the slot is ignored and the wait goes on, with its time limit
        // still running from the start.
        if (!source.empty() && source != kEscape && source != kScreenshotKey &&
            SlotAccepts(rows_[waitRow_].action, waitSlot_, source))
            TakePress(source, sign);
        return;
    }
    case State::Confirming:
        ++stateFrames_;
        // TakePress resets the count to 0, so the first Update after the question appears is
        // skipped and a cancel is heard from the second.
        if (stateFrames_ > 1 && (Input::GetKeyDown(kEscape) || Input::GetButtonDown(Buttons::Cancel)))
            EndWait(Said("controls.cancelled"));
        return;
    }
}

void ControlsPage::TakePress(const std::string& source, int stickSign) {
    pending_ = source;
    // A sign of 0 means that the press had no stick direction; it is stored as positive.
    pendingSign_ = stickSign == 0 ? 1 : stickSign;
    const std::vector<RebindAction> users = ActionsUsing(table_, source, rows_[waitRow_].action);
    if (users.empty()) {
        Apply(false);
        return;
    }
    state_ = State::Confirming;
    stateFrames_ = 0;
    if (prompt) prompt->SetActive(false);
    // Needs pending_ and waitRow_ already set, as the question names the input, its present users
    // and the action that wants it.
    ShowConflict();
    if (conflict) conflict->SetActive(true);
    if (conflictConfirm) conflictConfirm->Select();
    // From the next frame: this frame's press (Enter, the pad's A) must not answer the question.
    navigationOnIn_ = 2;
}

void ControlsPage::Apply(bool takeFromOthers) {
    if (state_ == State::Idle) return;
    const RebindAction action = rows_[waitRow_].action;
    // Taking the input from the other actions first leaves it bound just to the new one after
    // Rebind.
    if (takeFromOthers)
        for (const RebindAction& other : ActionsUsing(table_, pending_, action))
            Unbind(table_, other, pending_);
    if (!Rebind(table_, action, waitSlot_, pending_, pendingSign_)) {
        Log::Warning("ControlsPage '" + name() + "': " + pending_ +
                     " does not fit that slot; nothing changed.");
        EndWait(nullptr);
        return;
    }
    Changed(true);
    // The message holds its own copies of the action and input, so it can be rebuilt in another
    // language even after pending_ has changed.
    EndWait([action, source = pending_] {
        return ControlsActionLabel(action) + ": " + ControlsSourceLabel(source);
    });
}

void ControlsPage::EndWait(const Line& message) {
    // Copied before the state changes, to find the slot that gets the selection back.
    const size_t row = waitRow_;
    const BindSlot slot = waitSlot_;
    const bool wasWaiting = state_ != State::Idle;
    state_ = State::Idle;
    if (prompt) prompt->SetActive(false);
    if (conflict) conflict->SetActive(false);
    ShowTable();
    // With neither a message nor an open dialog, the status line stays as it was; a null message
    // after a wait clears it.
    if (message || wasWaiting) SetStatus(message);
    // Back on the slot for the keyboard and pad; the menu moves again from the next frame.
    if (wasWaiting && row < rows_.size()) rows_[row].slots[static_cast<int>(slot)]->Select();
    navigationOnIn_ = 2;
}

void ControlsPage::Reset() {
    if (state_ != State::Idle) return;
    // The whole table goes back to base_, so the mouse, look speed and dead zone settings are
    // reset along with the bindings.
    table_ = base_;
    Changed(true);
    ShowTable();
    SetStatus(Said("controls.defaults"));
}

// The new table takes effect immediately; just the write can wait. Each slider step moves the
// deadline: steps at 3.0 and 3.3 seconds lead to one save from 3.8 seconds on.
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
    // Cleared before the write, so a failed save is reported once and tried again only after
    // another change.
    dirty_ = false;
    if (SaveUserBindings(table_, base_) == UserBindingsWrite::Failed)
        SetStatus(Said("controls.couldNotSave"));
}

void ControlsPage::SetStatus(const Line& line) {
    status_ = line;
    if (status) status->text = status_ ? status_() : "";
}

VORTELAK_COMPONENT(ControlsPage);

#pragma once
// The shaking title pop-ups a notebook pickup flashes over the screen. The three kinds share one
// sequence on real time (so it plays while the game is paused) and differ only in text and colour:
// the shake lasts 2.5 s with offsets of up to ±4 canvas units, then a 1 s fade.
//
// The kinds are siblings, not subclasses of one another: the pickup looks for the plain
// NotebookPopupAnim by type, and a search by type must not come back with one of the others.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"
#include "engine/core/Routine.h"
#include "src/game/TitlePopupLink.h"

#include <memory>
#include <string_view>

namespace engine {
class AudioClip;
class AudioSource;
class CanvasGroup;
class RectTransform;
class Text;
} // namespace engine

/// The shared body of the three pop-ups.
class NotebookPopupSequence : public TitlePopupLink {
public:
    static constexpr float kShakeSeconds = 2.5f;
    static constexpr float kFadeSeconds = 1.0f;
    /// Largest shake offset in x and in y, canvas units.
    static constexpr float kShakeOffset = 4.0f;

    /// The label shown; taken from this object when the scene leaves it empty.
    engine::Ref<engine::Text> popupText;
    /// Moved to shake the label; taken from this object when left empty.
    engine::Ref<engine::RectTransform> rectTransform;
    /// Alpha and pointer blocking; taken from this object, added when it has none.
    engine::Ref<engine::CanvasGroup> canvasGroup;
    /// Plays `popupSound`; taken from this object, added when it has none.
    engine::Ref<engine::AudioSource> audioSource;
    /// Played once at each start; optional.
    std::shared_ptr<engine::AudioClip> popupSound;
    /// The running sequence; empty until the first pop-up.
    engine::RoutineHandle currentRoutine;

    static void Reflect(engine::TypeBuilder<NotebookPopupSequence>& t);

    /// Finds the parts, adds what is missing and hides the pop-up; without a label it stays inert.
    void Awake() override;
    /// Starts the sequence again from its first step (the running one stops); nothing without a label.
    void ShowVortelakPopup() override;

    /// The text this kind shows.
    virtual std::string_view PopupWord() const = 0;
    /// The colour of that text (r, g, b, a in 0..1).
    virtual engine::Color PopupColor() const = 0;

private:
    engine::Routine PlayPopupSequence();
    void SetShown(float alpha, bool blocks);
};

/// "VORTELAK!" in yellow; every notebook pickup finds and starts this one.
class NotebookPopupAnim : public NotebookPopupSequence {
public:
    static void Reflect(engine::TypeBuilder<NotebookPopupAnim>& t);
    std::string_view PopupWord() const override;
    engine::Color PopupColor() const override;
};

/// "ULPEMO KURBO!" in yellow.
class NotebookPopupAnimUlpemo : public NotebookPopupSequence {
public:
    static void Reflect(engine::TypeBuilder<NotebookPopupAnimUlpemo>& t);
    std::string_view PopupWord() const override;
    engine::Color PopupColor() const override;
};

/// "ZEPO!" in grey.
class NotebookPopupAnimZepo : public NotebookPopupSequence {
public:
    static void Reflect(engine::TypeBuilder<NotebookPopupAnimZepo>& t);
    std::string_view PopupWord() const override;
    engine::Color PopupColor() const override;
};

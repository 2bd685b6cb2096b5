/*
 * Plays a timed title pop-up: a label appears, shakes around its position, then fades out. The
 * base class holds the parts and the coroutine, while the small subclasses only supply a word and
 * a colour through virtual calls. Awake has to run before a pop-up is requested, because it fills
 * in the references and hides the group. Each request then stops the stored routine and starts a
 * new one, so one sequence at a time drives the shared alpha, text and position.
 */
#include "src/learning/NotebookPopupAnim.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <string>

using namespace engine;

namespace {
const Color kYellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
const Color kGrey{0.5f, 0.5f, 0.5f, 1.0f};
} // namespace

void NotebookPopupSequence::Reflect(TypeBuilder<NotebookPopupSequence>& t) {
    VORTELAK_FIELDS(t, popupText, rectTransform, canvasGroup, audioSource, popupSound);
    VORTELAK_METHODS(t, ShowVortelakPopup);
}

// References set by the scene win; the object's own components only fill the empty ones. A missing
// label is reported but never added, whereas a CanvasGroup or AudioSource is created on demand.
void NotebookPopupSequence::Awake() {
    if (!popupText) popupText = GetComponent<Text>();
    if (!rectTransform) rectTransform = GetComponent<RectTransform>();
    if (!canvasGroup) {
        canvasGroup = GetComponent<CanvasGroup>();
        if (!canvasGroup) canvasGroup = gameObject().AddComponent<CanvasGroup>();
    }
    if (!audioSource) {
        audioSource = GetComponent<AudioSource>();
        if (!audioSource) {
            AudioSource* s = gameObject().AddComponent<AudioSource>();
            // Set only on a source created here; one that already exists keeps its own setting.
            s->playOnAwake = false;
            audioSource = s;
        }
    }
    if (!popupText) {
        Log::Error("Hata! VortelakText objesinde (" + gameObject().name +
                   ") Text bileşeni bulunamadı! Pop-up çalışmayacak; objeye bir Text bileşeni ekleyin.");
        return;
    }
    SetShown(0.0f, false);
}

void NotebookPopupSequence::ShowVortelakPopup() {
    if (!popupText) return;
    if (!gameObject().activeInHierarchy()) {
        // A routine on an inactive object would never run; say so instead of showing nothing.
        Log::Warning("NotebookPopup (" + gameObject().name +
                     "): the pop-up object is inactive, so it cannot be shown; keep it active at alpha 0.");
        return;
    }
    // The old routine writes the same alpha and position every frame, so it has to stop before its
    // successor starts.
    if (currentRoutine) StopRoutine(currentRoutine);
    currentRoutine = StartRoutine(PlayPopupSequence());
}

void NotebookPopupSequence::SetShown(float alpha, bool blocks) {
    if (!canvasGroup) return;
    canvasGroup->alpha = alpha;
    canvasGroup->blocksRaycasts = blocks;
}

// Unscaled time drives both loops, so a time scale of 0 does not stall them. Each loop adds the
// frame's time before it acts and tests the total at the top, so a phase ends on the first frame
// that reaches its length: frames of 0.5 s give five shake steps for 2.5 s.
Routine NotebookPopupSequence::PlayPopupSequence() {
    SetShown(1.0f, true);
    if (popupText) {
        popupText->text = std::string(PopupWord());
        popupText->color = PopupColor();
    }
    if (popupSound && audioSource) audioSource->PlayOneShot(popupSound);
    const Vector2 rest = rectTransform ? rectTransform->anchoredPosition : Vector2(0, 0);

    float elapsed = 0;
    while (elapsed < kShakeSeconds) {
        elapsed += Time::unscaledDelta();
        // Offsets are added to the stored `rest`, not to the last position, so they cannot
        // accumulate and the label stays within 4 units on each axis.
        if (rectTransform)
            rectTransform->anchoredPosition = rest + Vector2(Random::Range(-kShakeOffset, kShakeOffset),
                                                             Random::Range(-kShakeOffset, kShakeOffset));
        co_await NextFrame{};
    }
    if (rectTransform) rectTransform->anchoredPosition = rest;

    float fade = 0;
    while (fade < kFadeSeconds) {
        fade += Time::unscaledDelta();
        // A fade of 0.25 s gives alpha 0.75; the clamp keeps an overshoot such as 1.1 s at 0
        // instead of -0.1. Raycasts stay blocked until the SetShown after the loop.
        if (canvasGroup) canvasGroup->alpha = 1.0f - Clamp01(fade / kFadeSeconds);
        co_await NextFrame{};
    }
    SetShown(0.0f, false);
}

void NotebookPopupAnim::Reflect(TypeBuilder<NotebookPopupAnim>& t) { t.inherit<NotebookPopupSequence>(); }
std::string_view NotebookPopupAnim::PopupWord() const { return "VORTELAK!"; }
Color NotebookPopupAnim::PopupColor() const { return kYellow; }

void NotebookPopupAnimUlpemo::Reflect(TypeBuilder<NotebookPopupAnimUlpemo>& t) {
    t.inherit<NotebookPopupSequence>();
}
std::string_view NotebookPopupAnimUlpemo::PopupWord() const { return "ULPEMO KURBO!"; }
Color NotebookPopupAnimUlpemo::PopupColor() const { return kYellow; }

void NotebookPopupAnimZepo::Reflect(TypeBuilder<NotebookPopupAnimZepo>& t) {
    t.inherit<NotebookPopupSequence>();
}
std::string_view NotebookPopupAnimZepo::PopupWord() const { return "ZEPO!"; }
Color NotebookPopupAnimZepo::PopupColor() const { return kGrey; }

// This base has two pure virtuals, so only the kinds below can be instantiated.
VORTELAK_COMPONENT(NotebookPopupSequence);
VORTELAK_COMPONENT(NotebookPopupAnim);
VORTELAK_COMPONENT(NotebookPopupAnimUlpemo);
VORTELAK_COMPONENT(NotebookPopupAnimZepo);

/*
 * Types dialogue lines out letter by letter and moves on at a key press. BeginLine starts the
 * TypeLine coroutine, which holds isTyping while it runs and sets lineFinished at its end. Update
 * reads these flags: a press during typing shows the whole line, a press after it begins the next
 * line or, past the last, calls EndDialogue.
 */
#include "src/characters/NullDialogue.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"

#include <algorithm>

using namespace engine;

namespace {
/// Bytes of the UTF-8 sequence that starts with `lead` (1 for a stray continuation byte).
size_t SequenceLength(unsigned char lead) {
    // The tests must run from the highest bound down, since a lead byte of 0xE2 also passes the
    // 0xC0 test. 0xE2 gives 3, 0xC5 gives 2 and plain ASCII gives 1.
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}
} // namespace

NullDialogue::NullDialogue() = default;
NullDialogue::~NullDialogue() = default;

void NullDialogue::Reflect(TypeBuilder<NullDialogue>& t) {
    VORTELAK_REQUIRED_FIELDS(t, dialogueText);
    VORTELAK_FIELDS(t, bubblePanel, pressEnterPrompt, audioSource, typeSound, soundVolume, letterDelay, lines,
                    onDialogueEnd, currentLineIndex, isTyping, lineFinished);
}

void NullDialogue::Start() {
    ShowPrompt(false);
    if (!lines.empty()) BeginLine();
}

void NullDialogue::Update() {
    if (!Input::GetKeyDown("return") && !Input::GetKeyDown("keypad enter") && !Input::GetKeyDown("space"))
        return;
    if (isTyping) {
        // The coroutine has to stop first, or it would go on appending letters to the full line.
        StopRoutine(typing_);
        if (dialogueText) dialogueText->text = CurrentLine();
        isTyping = false;
        lineFinished = true;
        ShowPrompt(true);
    } else if (lineFinished) {
        ++currentLineIndex;
        if (currentLineIndex >= 0 && static_cast<size_t>(currentLineIndex) < lines.size())
            BeginLine();
        else
            EndDialogue();
    }
}

void NullDialogue::BeginLine() {
    if (typing_) StopRoutine(typing_);
    typing_ = StartRoutine(TypeLine(CurrentLine()));
}

// The line is taken by value because the coroutine outlives the call: a reference to the temporary
// from CurrentLine would dangle after the first wait.
Routine NullDialogue::TypeLine(std::string line) {
    isTyping = true;
    lineFinished = false;
    if (dialogueText) dialogueText->text.clear();
    ShowPrompt(false);
    for (size_t i = 0; i < line.size();) {
        // A Turkish letter is two bytes: it is typed, and sounds, as one character.
        const size_t n = std::min(SequenceLength(static_cast<unsigned char>(line[i])), line.size() - i);
        // n is capped at the bytes left, so a sequence cut off at the end of the line is not read
        // past it.
        if (dialogueText) dialogueText->text.append(line, i, n);
        if (audioSource && typeSound && line[i] != ' ') audioSource->PlayOneShot(typeSound, soundVolume);
        i += n;
        // The wait follows the last letter too, so a line of four letters counts as finished after
        // four delays.
        co_await Seconds(letterDelay);
    }
    isTyping = false;
    lineFinished = true;
    ShowPrompt(true);
}

void NullDialogue::EndDialogue() {
    if (bubblePanel) bubblePanel->SetActive(false);
    ShowPrompt(false);
    Log::Info("Null Diyaloğu Bitti!");
    // Invoked last, so listeners find the panel and prompt already hidden.
    onDialogueEnd.Invoke();
}

void NullDialogue::ShowPrompt(bool on) {
    if (pressEnterPrompt) pressEnterPrompt->SetActive(on);
}

// An index outside the list, which the scene can also set, gives an empty line.
std::string NullDialogue::CurrentLine() const {
    if (currentLineIndex < 0 || static_cast<size_t>(currentLineIndex) >= lines.size()) return {};
    return lines[static_cast<size_t>(currentLineIndex)];
}

VORTELAK_COMPONENT(NullDialogue);

#pragma once
// The Null figure's speech: each line the scene gives is typed into the bubble letter by letter
// with a typing sound. Return, keypad Enter or Space completes a line at once or, once it is
// complete, moves on; the prompt shows while a complete line waits. After the last line the bubble
// closes and `onDialogueEnd` fires (the scene joins it to the teacher's ActivateNull).
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"
#include "engine/core/Routine.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
class Text;
} // namespace engine

class NullDialogue : public engine::Behaviour {
public:
    /// Hidden at the end.
    engine::Ref<engine::GameObject> bubblePanel;
    /// Where the line is typed.
    engine::Ref<engine::Text> dialogueText;
    /// Shown while a complete line waits for a key.
    engine::Ref<engine::GameObject> pressEnterPrompt;
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<engine::AudioClip> typeSound;
    /// Volume of each typing sound, 0 to 1.
    float soundVolume = 0.5f;
    /// Game seconds between two letters.
    float letterDelay = 0.04f;
    /// The dialogue, in order.
    std::vector<std::string> lines;
    /// Fired once the last line has been dismissed (and again on every key after that).
    engine::Event<> onDialogueEnd;
    /// The line being shown.
    int currentLineIndex = 0;
    bool isTyping = false;
    /// The current line is complete and waits for a key.
    bool lineFinished = false;

    NullDialogue();
    ~NullDialogue() override;

    static void Reflect(engine::TypeBuilder<NullDialogue>& t);

    /// Hides the prompt and starts typing the first line, if there is one.
    void Start() override;
    /// A dialogue key completes the line being typed, or moves on from a complete one.
    void Update() override;

private:
    /// Types `line` one character (a whole UTF-8 sequence) per `letterDelay` game seconds.
    engine::Routine TypeLine(std::string line);
    void BeginLine();
    /// Hides the bubble and the prompt and fires the end event.
    void EndDialogue();
    void ShowPrompt(bool on);
    /// The line at `currentLineIndex`, or "" when the index is outside the lines.
    std::string CurrentLine() const;

    engine::RoutineHandle typing_{};
};

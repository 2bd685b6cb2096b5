#pragma once
// A one-line (or multi-line) text entry: typing through the platform's text input, a caret,
// a character limit and content checks.
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <string>

namespace engine {

enum class ContentType {
    Standard,
    IntegerNumber,
    DecimalNumber,
    Alphanumeric,
    Name,
    EmailAddress,
    Password,
    Pin
};

class InputField : public Selectable {
public:
    /// The label that shows the text (its rich text is turned off).
    Ref<Text> textComponent;
    /// Shown while the text is empty.
    Ref<Graphic> placeholder;
    /// Most characters kept; 0 for no limit.
    int characterLimit = 0;
    ContentType contentType = ContentType::Standard;
    /// On-screen keyboard kind; below 0 no on-screen keyboard opens.
    int keyboardType = 0;
    bool multiLine = false;
    bool readOnly = false;
    /// Caret blinks per second.
    float caretBlinkRate = 0.85f;
    float caretWidth = 1;
    Event<std::string> onValueChanged;
    /// Fires when editing ends (Return, clicking elsewhere, losing the selection).
    Event<std::string> onEndEdit;

    static void Reflect(TypeBuilder<InputField>& t);
    ~InputField() override;

    const std::string& text() const { return text_; }
    /// Sets the text (limited and checked); onValueChanged fires when it changes.
    void SetText(const std::string& t);
    void SetTextWithoutNotify(const std::string& t);
    bool isFocused() const { return focused() == this; }
    /// Caret position in characters.
    int caretPosition() const { return caret_; }
    void SetCaretPosition(int p);
    /// Starts editing (the platform's text input opens).
    void ActivateInputField();
    /// Ends editing; onEndEdit fires.
    void DeactivateInputField();
    /// The field being edited, or null.
    static InputField* focused();

    /// Adds the caret over the label (called by the drawing pass).
    void DrawCaret(DrawList2D& list, const UiDrawState& labelState);

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnSubmit() override;
    void OnCancel() override;
    void OnPointerClick(const PointerEventData& e) override;

private:
    bool Accepts(char32_t c, const std::u32string& before, size_t at) const;
    void Insert(const std::string& utf8);
    void Apply(std::u32string next, bool notify);
    void ShowText();

    std::string text_;
    std::string original_; // text when editing began, restored by Cancel
    int caret_ = 0;
    double blinkStart_ = 0;
};

} // namespace engine

VORTELAK_ENUM(engine::ContentType, "Standard", "IntegerNumber", "DecimalNumber", "Alphanumeric", "Name",
              "EmailAddress", "Password", "Pin")

/*
 * Edits a line or block of text from keyboard events and shows it through a Text component. One
 * static pointer names the field being edited; activating a field ends the previous one's edit and
 * switches text input on. While focused, Update() turns events into changes of a decoded copy, and
 * Apply() stores the result as UTF-8, refreshes the display and notifies listeners. The caret
 * counts code points, not bytes, so text is decoded before it is indexed.
 */
#include "engine/ui/InputField.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/input/TextInput.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"

#include <cmath>
#include <cwctype>

namespace engine {
namespace {
// Returned by reference so that callers can also assign it. Null means no field is being edited.
InputField*& Focused() {
    static InputField* f = nullptr;
    return f;
}
bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
// Besides ASCII letters it takes U+00C0 up to U+1FFF, leaving out the multiplication and division
// signs at D7 and F7.
bool IsLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (c >= 0xC0 && c != 0xD7 && c != 0xF7 && c < 0x2000);
}
} // namespace

void InputField::Reflect(TypeBuilder<InputField>& t) {
    t.inherit<Selectable>()
        .field("text", &InputField::text_)
        .field("textComponent", &InputField::textComponent)
        .field("placeholder", &InputField::placeholder)
        .field("characterLimit", &InputField::characterLimit)
        .field("contentType", &InputField::contentType)
        .field("keyboardType", &InputField::keyboardType)
        .field("multiLine", &InputField::multiLine)
        .field("readOnly", &InputField::readOnly)
        .field("caretBlinkRate", &InputField::caretBlinkRate)
        .field("caretWidth", &InputField::caretWidth)
        .field("onValueChanged", &InputField::onValueChanged)
        .field("onEndEdit", &InputField::onEndEdit)
        .method("ActivateInputField", &InputField::ActivateInputField)
        .method("DeactivateInputField", &InputField::DeactivateInputField);
}

InputField* InputField::focused() { return Focused(); }

// Keeps the static pointer from outliving the field. No end-of-edit event is sent from here.
InputField::~InputField() {
    if (Focused() == this) Focused() = nullptr;
}

// Judges one character against the text it would join, where `at` is its position. A decimal field
// holding "1.5" refuses another '.' or ',', and a minus is taken only at position 0 when there is
// none yet.
bool InputField::Accepts(char32_t c, const std::u32string& before, size_t at) const {
    // Control characters are refused for every content type, except a newline in a multi-line
    // field.
    if (c < 0x20 && !(multiLine && c == '\n')) return false;
    switch (contentType) {
    case ContentType::Standard:
    case ContentType::Password:
    case ContentType::EmailAddress:
        return true;
    case ContentType::Pin:
    case ContentType::IntegerNumber:
        return IsDigit(c) || (c == '-' && at == 0 && before.find(U'-') == std::u32string::npos &&
                              contentType != ContentType::Pin);
    case ContentType::DecimalNumber:
        if (IsDigit(c)) return true;
        if (c == '-') return at == 0 && before.find(U'-') == std::u32string::npos;
        if (c == '.' || c == ',')
            return before.find(U'.') == std::u32string::npos && before.find(U',') == std::u32string::npos;
        return false;
    case ContentType::Alphanumeric:
        return IsDigit(c) || IsLetter(c);
    case ContentType::Name:
        return IsLetter(c) || c == ' ' || c == '\'' || c == '-';
    }
    return true;
}

// The common end of every edit. Callers set `caret_` first; it is clamped here after the text has
// been cut to the limit.
void InputField::Apply(std::u32string next, bool notify) {
    if (characterLimit > 0 && next.size() > static_cast<size_t>(characterLimit))
        next.resize(static_cast<size_t>(characterLimit));
    const std::string utf8 = EncodeUtf8(next);
    caret_ = std::clamp(caret_, 0, static_cast<int>(next.size()));
    // Unchanged text still refreshes the display but raises no event.
    if (utf8 == text_) {
        ShowText();
        return;
    }
    text_ = utf8;
    ShowText();
    // Sent last, so a listener that reads the field already finds the new text.
    if (notify) onValueChanged.Invoke(text_);
}

// Filters each character against those already accepted, so "1.2.3" in a decimal field becomes
// "1.23". The caret goes to the end.
void InputField::SetText(const std::string& t) {
    std::u32string filtered;
    for (char32_t c : DecodeUtf8(t))
        if (Accepts(c, filtered, filtered.size())) filtered.push_back(c);
    caret_ = static_cast<int>(filtered.size());
    Apply(filtered, true);
}

void InputField::SetTextWithoutNotify(const std::string& t) {
    std::u32string filtered;
    for (char32_t c : DecodeUtf8(t))
        if (Accepts(c, filtered, filtered.size())) filtered.push_back(c);
    caret_ = static_cast<int>(filtered.size());
    Apply(filtered, false);
}

void InputField::SetCaretPosition(int p) {
    caret_ = std::clamp(p, 0, static_cast<int>(DecodeUtf8(text_).size()));
    // Restarting the blink makes the caret visible straight after a move.
    blinkStart_ = Time::unscaledTime();
}

// Refused characters are skipped and the rest still go in. The limit is checked here as well, so
// that the text after the caret isn't cut off: with limit 5, "xy" put at 2 in "abcd" gives "abxcd"
// and caret 3.
void InputField::Insert(const std::string& utf8) {
    std::u32string cur = DecodeUtf8(text_);
    size_t at = static_cast<size_t>(std::clamp(caret_, 0, static_cast<int>(cur.size())));
    for (char32_t c : DecodeUtf8(utf8)) {
        if (characterLimit > 0 && cur.size() >= static_cast<size_t>(characterLimit)) break;
        if (!Accepts(c, cur, at)) continue;
        cur.insert(cur.begin() + static_cast<long>(at), c);
        ++at;
    }
    caret_ = static_cast<int>(at);
    Apply(cur, true);
}

void InputField::ShowText() {
    if (Text* t = textComponent.get()) {
        // Typed markup has to appear as the characters typed, not as formatting.
        t->richText = false;
        if (contentType == ContentType::Password || contentType == ContentType::Pin)
            t->text = std::string(DecodeUtf8(text_).size(), '*');
        else
            t->text = text_;
    }
    if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
    if (!isActiveAndEnabled() || !IsInteractable() || readOnly) return;
    if (Focused() == this) return;
    // The other field's end-of-edit event runs here, before this one takes the focus.
    if (Focused()) Focused()->DeactivateInputField();
    Focused() = this;
    // Kept so that OnCancel() can put it back.
    original_ = text_;
    caret_ = static_cast<int>(DecodeUtf8(text_).size());
    blinkStart_ = Time::unscaledTime();
    TextInput::events(); // typing before the field opened is not for it
    TextInput::SetActive(true, keyboardType >= 0);
}

void InputField::DeactivateInputField() {
    if (Focused() != this) return;
    // Cleared before the event is sent, so a listener that disables or deactivates this field
    // returns at once and the event isn't sent twice.
    Focused() = nullptr;
    TextInput::SetActive(false);
    onEndEdit.Invoke(text_);
}

// Text loaded into the field hasn't passed through Apply(), so it is shown here.
void InputField::Start() { ShowText(); }

void InputField::Update() {
    Selectable::Update();
    if (Focused() != this) return;
    std::u32string cur = DecodeUtf8(text_);
    for (const TextEvent& e : TextInput::events()) {
        // Return, escape or a listener may have ended the edit, and the events left over are then
        // not for this field.
        if (Focused() != this) break;
        if (!e.text.empty()) {
            Insert(e.text);
            // Insert() works on its own copy, so this one is decoded again before the next key
            // uses it.
            cur = DecodeUtf8(text_);
            continue;
        }
        const int n = static_cast<int>(cur.size());
        // A listener may have shortened the text in the meantime.
        caret_ = std::clamp(caret_, 0, n);
        if (e.key == "backspace" && caret_ > 0) {
            cur.erase(static_cast<size_t>(caret_ - 1), 1);
            --caret_;
            Apply(cur, true);
        } else if (e.key == "delete" && caret_ < n) {
            cur.erase(static_cast<size_t>(caret_), 1);
            Apply(cur, true);
        } else if (e.key == "left") {
            caret_ = std::max(0, caret_ - 1);
        } else if (e.key == "right") {
            caret_ = std::min(n, caret_ + 1);
        } else if (e.key == "home") {
            caret_ = 0;
        } else if (e.key == "end") {
            caret_ = n;
        } else if (e.key == "return" || e.key == "keypad enter") {
            if (multiLine) {
                Insert("\n");
                cur = DecodeUtf8(text_);
            } else {
                DeactivateInputField();
            }
        } else if (e.key == "escape") {
            OnCancel();
        }
        blinkStart_ = Time::unscaledTime();
    }
}

void InputField::OnDisable() {
    // Ends the edit first, so a disabled field doesn't keep the keyboard.
    if (Focused() == this) DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::OnSelect() { ActivateInputField(); }
void InputField::OnDeselect() { DeactivateInputField(); }
void InputField::OnSubmit() { ActivateInputField(); }

void InputField::OnCancel() {
    if (Focused() != this) return;
    SetTextWithoutNotify(original_);
    // Sent once by hand after the silent restore, so listeners that followed the typing learn of
    // the old text before the end-of-edit event.
    onValueChanged.Invoke(text_);
    DeactivateInputField();
}

void InputField::OnPointerClick(const PointerEventData& e) {
    if (e.button == 0) ActivateInputField();
}

void InputField::DrawCaret(DrawList2D& list, const UiDrawState& s) {
    Text* t = textComponent.get();
    // A negative blink rate hides the caret, and 0 keeps it steady.
    if (!t || caretBlinkRate < 0) return;
    if (caretBlinkRate > 0) {
        // Shown in the first half of each period: at rate 2 it is visible for 0.25 s and hidden
        // for 0.25 s.
        const double phase = std::fmod((Time::unscaledTime() - blinkStart_) * caretBlinkRate, 1.0);
        if (phase >= 0.5) return;
    }
    const TextLayoutResult& l = t->layout();
    if (l.caretStops.empty()) return;
    // The index is held within the stops, since the layout may have fewer of them than the caret
    // expects.
    const size_t i = std::min(static_cast<size_t>(std::max(caret_, 0)), l.caretStops.size() - 1);
    const Vector2 stop = l.caretStops[i];
    const FontMetrics m = Fonts::Metrics(FontFace::Regular, t->fontSize);
    // At least one screen pixel wide: at a pixel scale of 0.5 that is 2 local units. The inner
    // limit avoids dividing by zero.
    const float w = std::max(caretWidth, 1.0f / std::max(s.pixelScale, 1e-3f));
    const Vector2 uv = Fonts::whiteUv();
    Color c = t->color;
    c.a *= s.alpha;
    // Descent is negative, so the bar runs from below the baseline to the ascent. It samples the
    // atlas's solid spot and so takes the plain text colour.
    Graphic::AddLocalQuad(list, Fonts::atlas(), s, {stop.x, stop.y + m.descent},
                          {stop.x + w, stop.y + m.ascent}, uv, uv, c);
}

VORTELAK_COMPONENT(InputField);

} // namespace engine

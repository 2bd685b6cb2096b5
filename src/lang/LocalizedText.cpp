/*
 * Keeps a label in step with the language, the string table generation and its key. Apply
 * remembers the three values it last used, and Update calls it again only when one of them
 * differs.
 */
#include "src/lang/LocalizedText.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"

using namespace engine;

void LocalizedText::Reflect(TypeBuilder<LocalizedText>& t) {
    VORTELAK_REQUIRED_FIELDS(t, key);
    VORTELAK_FIELDS(t, target);
    VORTELAK_METHODS(t, Apply);
}

void LocalizedText::Awake() {
    if (!target) target = GetComponent<Text>();
    if (!target)
        Log::Warning("LocalizedText on \"" + name() + "\" has no Text to fill; key \"" + key +
                     "\" is not shown.");
    Apply();
}

void LocalizedText::OnEnable() { Apply(); }

void LocalizedText::Update() {
    if (shownGeneration_ != Strings::Generation() || shown_ != Strings::Current() || shownKey_ != key)
        Apply();
}

void LocalizedText::Apply() {
    // Remembered before the target and key are checked, so a label lacking either is not retried
    // every frame.
    shown_ = Strings::Current();
    shownGeneration_ = Strings::Generation();
    shownKey_ = key;
    if (!target) target = GetComponent<Text>();
    // A label made in code gets its key after it was added.
    if (target && !key.empty()) target->text = Strings::Get(key, shown_);
}

VORTELAK_COMPONENT(LocalizedText);

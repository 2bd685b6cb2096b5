/*
 * Keeps a label in step with the stored style by polling the preferences in Awake() and again on
 * every Update(), so a style changed elsewhere shows up without a notification.
 */
#include "src/menus/StyleChalkText.h"

#include "engine/app/Prefs.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"
#include "src/common/Modes.h"
#include "src/common/PrefKeys.h"

using namespace engine;

void StyleChalkText::Reflect(TypeBuilder<StyleChalkText>& t) { VORTELAK_REQUIRED_FIELDS(t, StyleText); }

void StyleChalkText::Awake() { Refresh(); }
void StyleChalkText::Update() { Refresh(); }

void StyleChalkText::Refresh() {
    if (!StyleText) return;
    // A missing key reads as Normal, which has no branch below, so the label keeps its present
    // text.
    const std::string style = Prefs::GetString(PrefKeys::CurrentStyle, Styles::Normal);
    if (style == Styles::Classic)
        StyleText->text = "Classic Style";
    else if (style == Styles::Glitch)
        StyleText->text = Prefs::GetInt(PrefKeys::NullDefeated, 0) > 0 ? "Glitch Style" : "NULL";
}

VORTELAK_COMPONENT(StyleChalkText);

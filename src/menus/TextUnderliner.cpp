/*
 * Switches a label between two font styles on request.
 */
#include "src/menus/TextUnderliner.h"

#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"

using namespace engine;

void TextUnderliner::Reflect(TypeBuilder<TextUnderliner>& t) {
    VORTELAK_FIELDS(t, text);
    VORTELAK_METHODS(t, Underline, Ununderline);
}

void TextUnderliner::Awake() {
    // A label assigned in the scene wins over the lookup.
    if (!text) text = GetComponent<Text>();
}

void TextUnderliner::Underline() {
    if (text) text->fontStyle = FontStyle::Underline;
}

void TextUnderliner::Ununderline() {
    // Assigns Normal, not the style the label started with, which is not kept.
    if (text) text->fontStyle = FontStyle::Normal;
}

VORTELAK_COMPONENT(TextUnderliner);

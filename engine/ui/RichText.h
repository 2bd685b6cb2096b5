#pragma once
// Rich text markup: <b> <i> <u> <color=#RRGGBB or name> <size=N>, nested, each closed by its own
// end tag. Anything that is not a well-formed tag shows as written.
#include "engine/core/Math.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A stretch of characters sharing one style.
struct TextRun {
    std::u32string text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool hasColor = false; ///< colour set by a tag (else the label's own colour)
    Color color{1, 1, 1, 1};
    float size = 0; ///< 0: the label's own size
};

/// Splits UTF-8 `text` into styled runs; with `rich` off the whole text is one plain run.
std::vector<TextRun> ParseRichText(std::string_view text, bool rich);
/// Reads "#RGB", "#RRGGBB", "#RRGGBBAA" or a colour name ("red", "yellow" ...); false when unknown.
bool ParseColor(std::string_view value, Color& out);

} // namespace engine

#pragma once
// A menu button that stores a style under "CurrentStyle" (the style's name in lower case) and,
// when it names one, loads a scene at once.
#include "engine/core/Behaviour.h"
#include "engine/core/ReflectFwd.h"

#include <string>
#include <string_view>

class StyleButton : public engine::Behaviour {
public:
    enum class Style { Classic, KaranlıkMod, Glitch, Boss };

    Style currentStyle = Style::Classic;
    /// Loaded at once after storing; may be empty.
    std::string targetScene;

    static void Reflect(engine::TypeBuilder<StyleButton>& t);

    /// Stores the style (the store is not flushed here) and loads `targetScene` when set.
    void SetStyle();

    /// The string a style stores.
    static std::string_view StyleKey(Style s);
};

VORTELAK_ENUM(StyleButton::Style, "Classic", "KaranlıkMod", "Glitch", "Boss")

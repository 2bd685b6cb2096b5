#pragma once
// A label in the player's language: shows the text of `key` on its Text (or on `target`), and shows
// it again whenever the language changes, so a choice on the options page shows at once.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"
#include "src/lang/Strings.h"

#include <cstdint>
#include <string>

namespace engine {
class Text;
}

class LocalizedText : public engine::Behaviour {
public:
    /// The string table key, e.g. "menu.options".
    std::string key;
    /// The label to fill; its own object's Text when unset.
    engine::Ref<engine::Text> target;

    static void Reflect(engine::TypeBuilder<LocalizedText>& t);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    /// Shows the key's text in the current language now.
    void Apply();

private:
    Language shown_ = Language::English;
    uint64_t shownGeneration_ = 0;
    std::string shownKey_;
};

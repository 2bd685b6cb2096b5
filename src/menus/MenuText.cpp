#include "src/menus/MenuText.h"

#include "src/lang/Strings.h"

std::string FilledText(std::string_view key,
                       std::initializer_list<std::pair<std::string_view, std::string>> values) {
    std::string text = Strings::Get(key);
    for (const auto& [name, value] : values) {
        const std::string place = "{" + std::string(name) + "}";
        // Past each value: a value holding "{name}" itself is not filled again.
        for (size_t at = text.find(place); at != std::string::npos; at = text.find(place, at + value.size()))
            text.replace(at, place.size(), value);
    }
    return text;
}

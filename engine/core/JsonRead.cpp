/*
 * Words the error for a JSON value of the wrong type, logs it, and prints values briefly for such
 * lines.
 */
#include "engine/core/JsonRead.h"

#include "engine/core/Log.h"

#include <utility>
#include <vector>

namespace engine {

std::string JsonTypeError(const JsonWhere& where, std::string_view key, const char* want,
                          const nlohmann::json& got) {
    // With file "a.json", path "objects/Door" and key "speed", a string found in place of a number
    // starts the line as: a.json: "speed" at objects/Door must be a number, not string.
    std::string line = where.file.empty() ? std::string("data") : where.file;
    line += ": \"" + std::string(key) + "\"";
    if (!where.path.empty()) line += " at " + where.path;
    // A number is shown with its value, since the bare type name would not explain why 2.5 fails
    // as a whole number.
    line += " must be " + std::string(want) + ", not " +
            (got.is_number() ? "the number " + got.dump() : std::string(got.type_name()));
    line += "; the default is used. Fix the value in the file.";
    return line;
}

std::string JsonBrief(const nlohmann::json& j, size_t maxChars) {
    // Depth first with an explicit stack: the value may be nested far deeper than the call stack allows.
    constexpr int kMaxShown = 32;
    std::vector<std::pair<const nlohmann::json*, int>> todo{{&j, 0}};
    while (!todo.empty()) {
        auto [v, depth] = todo.back();
        todo.pop_back();
        // The walk finishes before dump(), which recurses, so a value below level 32 returns here
        // and never reaches it.
        if (depth > kMaxShown) return std::string("(a ") + j.type_name() + " nested too deep to show)";
        if (v->is_structured())
            for (const auto& child : *v) todo.emplace_back(&child, depth + 1);
    }
    std::string text = j.dump();
    if (text.size() > maxChars) text = text.substr(0, maxChars) + "...";
    return text;
}

void JsonLogTypeError(const JsonWhere& where, std::string_view key, const char* want,
                      const nlohmann::json& got) {
    Log::Error(JsonTypeError(where, key, want, got));
}

} // namespace engine

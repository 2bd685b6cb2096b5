#pragma once
// Typed values out of JSON that a player or a modder may have changed. Nothing here throws: a key
// that is absent gives the caller's fallback quietly; a key that holds another type gives the
// fallback and a logged error naming the file, the place in it and the key, and loading goes on.
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

/// Where values are being read, for error lines: the file and the place inside it ("objects/Door").
struct JsonWhere {
    std::string file;
    std::string path;
};

/// True when `v` holds a value of type T: a string, a bool, any finite number for floats, a whole
/// number in range for integers.
template <class T> bool JsonIs(const nlohmann::json& v) {
    if constexpr (std::is_same_v<T, std::string>) {
        return v.is_string();
    } else if constexpr (std::is_same_v<T, bool>) {
        return v.is_boolean();
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!v.is_number()) return false;
        const double d = v.get<double>();
        return std::isfinite(d) && std::fabs(d) <= static_cast<double>(std::numeric_limits<T>::max());
    } else {
        static_assert(std::is_integral_v<T>, "JsonIs reads strings, bools and numbers");
        if (!v.is_number_integer()) return false;
        if (v.is_number_unsigned())
            return v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<T>::max());
        const int64_t i = v.get<int64_t>();
        return i >= static_cast<int64_t>(std::numeric_limits<T>::min()) &&
               (i < 0 || static_cast<uint64_t>(i) <= static_cast<uint64_t>(std::numeric_limits<T>::max()));
    }
}

/// What T is called in an error line.
template <class T> constexpr const char* JsonTypeName() {
    if constexpr (std::is_same_v<T, std::string>)
        return "a string";
    else if constexpr (std::is_same_v<T, bool>)
        return "true or false";
    else if constexpr (std::is_floating_point_v<T>)
        return "a number";
    else
        return "a whole number in range";
}

/// The error line for `key` at `where` holding `got` instead of `want`.
std::string JsonTypeError(const JsonWhere& where, std::string_view key, const char* want,
                          const nlohmann::json& got);

/// `j[key]` as T when `j` is an object holding `key` with a value of type T; `fallback` when the
/// key is absent (quietly) or of another type (logged with `where`).
template <class T>
T JsonGet(const nlohmann::json& j, std::string_view key, const T& fallback, const JsonWhere& where);

/// Reads `j[key]` into `out` when present and of type T and returns true; false when absent
/// (quietly) or of another type (logged with `where`; `out` untouched).
template <class T>
bool JsonRead(const nlohmann::json& j, std::string_view key, T& out, const JsonWhere& where);

/// `j` written out for an error line: at most `maxChars` characters, and never recursing into a
/// value nested deeper than 32 levels (which is only named).
std::string JsonBrief(const nlohmann::json& j, size_t maxChars = 160);

/// Logs the error line of JsonTypeError (a separate function so this header needs no logging).
void JsonLogTypeError(const JsonWhere& where, std::string_view key, const char* want,
                      const nlohmann::json& got);

template <class T>
bool JsonRead(const nlohmann::json& j, std::string_view key, T& out, const JsonWhere& where) {
    if (!j.is_object()) return false;
    const auto it = j.find(key);
    if (it == j.end()) return false;
    if (!JsonIs<T>(*it)) {
        JsonLogTypeError(where, key, JsonTypeName<T>(), *it);
        return false;
    }
    out = it->template get<T>();
    return true;
}

template <class T>
T JsonGet(const nlohmann::json& j, std::string_view key, const T& fallback, const JsonWhere& where) {
    T out = fallback;
    JsonRead(j, key, out, where);
    return out;
}

/// For a literal fallback: JsonGet(j, "name", "", where) reads a string.
inline std::string JsonGet(const nlohmann::json& j, std::string_view key, const char* fallback,
                           const JsonWhere& where) {
    return JsonGet<std::string>(j, key, std::string(fallback), where);
}

} // namespace engine

#pragma once
// Texts the option pages make in code: a string table entry with its "{name}" places filled, so the
// words around a value (an action, a key, a number) stay in the order each language wants.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

/// The current language's text of `key` with each "{name}" replaced by its value; a place the
/// text lacks is left out, a place without a value stays as it is.
std::string FilledText(std::string_view key,
                       std::initializer_list<std::pair<std::string_view, std::string>> values);

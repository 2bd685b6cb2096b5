#pragma once
// Names of an enum's values, so scene data may write them by name. Light on purpose: headers that
// declare an enum for fields include this, not the whole reflection header.
#include <span>

namespace engine {
/// Names of an enum's values in order of their numbers; specialise with VORTELAK_ENUM.
template <class E> struct EnumNames { static constexpr bool defined = false; };
} // namespace engine

/// Names the values of an enum (in order 0, 1, ...) so scene data may write them by name.
#define VORTELAK_ENUM(E, ...)                                                                                \
    namespace engine {                                                                                       \
    template <> struct EnumNames<E> {                                                                        \
        static constexpr bool defined = true;                                                                \
        static std::span<const char* const> names() {                                                        \
            static const char* const n[] = {__VA_ARGS__};                                                    \
            return n;                                                                                        \
        }                                                                                                    \
    };                                                                                                       \
    }

#pragma once
// What a component's header needs to declare its reflection without the scene-data reader:
//   #include "engine/core/ReflectFwd.h"
//   static void Reflect(engine::TypeBuilder<Spinner>& t);   // defined in the .cpp, which
//                                                           // includes engine/core/Reflection.h
// and VORTELAK_ENUM to name an enum's values. No JSON here: a header that includes this stays cheap.
#include <span>

namespace engine {

template <class T> class TypeBuilder;
struct ReadContext;
struct CopyContext;
/// How scene data reads and Instantiate copies a field of type V; Reflection.h has the common ones.
template <class V, class Enable = void> struct FieldTraits;

/// Names of an enum's values in order of their numbers; specialise with VORTELAK_ENUM.
template <class E> struct EnumNames { static constexpr bool defined = false; };

} // namespace engine

/// Names the values of an enum (in order 0, 1, ...) so scene data may write them by name. At global
/// scope, after the enum.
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

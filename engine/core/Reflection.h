#pragma once
// Each component class describes its public fields and callable methods once:
//   static void Reflect(engine::TypeBuilder<Spinner>& t) {
//       VORTELAK_FIELDS(t, speed, axis);                    // scene name = member name
//       t.field("target", &Spinner::goal).required();       // a scene name of its own
//       VORTELAK_METHODS(t, Spin, Stop);                    // events call them by these names
//   }
//   VORTELAK_COMPONENT(Spinner)   // in the .cpp
// Scene files fill the fields by name; Instantiate copies them, pointing references inside a copy
// at the copy. A required field still empty when its behaviour starts is reported once.
// Headers declare Reflect with engine/core/ReflectFwd.h; only the .cpp needs this file.
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

#include <array>
#include <concepts>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

using json = nlohmann::json;
class GameObject;
class Transform;

/// Looks objects up by the names a scene or prefab file uses; given by the loader.
class ResolveScope {
public:
    virtual ~ResolveScope() = default;
    /// An object by "#id" or by a path of names from a root ("HUD/Counter"); null when none.
    virtual GameObject* FindObject(const std::string& ref) = 0;
    /// A prefab template by name; null when none.
    virtual GameObject* FindPrefab(const std::string& name) = 0;
};

/// Reading state: where we are (for error lines) and the references to resolve afterwards.
struct ReadContext {
    std::string file;
    std::string path; ///< object path and component, for error lines
    int errors = 0;
    /// How deep in the object hierarchy the reader is; the root objects are at 0.
    int depth = 0;
    std::vector<std::function<void(ResolveScope&, ReadContext&)>> deferred;
    /// Logs an error naming file and path; loading goes on.
    void Error(const std::string& message);
    /// Runs every deferred reference against `scope`.
    void Resolve(ResolveScope& scope);
};

/// Maps originals to their copies during Instantiate.
struct CopyContext {
    std::unordered_map<const Object*, Object*> map;
    Object* Map(const Object* o) const {
        auto it = map.find(o);
        return it == map.end() ? nullptr : it->second;
    }
};

/// Field types that can be "not set" (references, assets, lists of them, text) say so with
/// FieldTraits<V>::IsEmpty; only those fields can be marked required.
template <class V>
concept EmptiableField = requires(const V& v) {
    { FieldTraits<V>::IsEmpty(v) } -> std::same_as<bool>;
};

namespace detail {
template <class V> inline constexpr bool kIsSharedPtr = false;
template <class V> inline constexpr bool kIsSharedPtr<std::shared_ptr<V>> = true;
bool ReadFloat(float& v, const json& j);
bool ReadVector(float* out, int n, const json& j, float fillLast);
GameObject* ResolveRef(const json& j, ResolveScope& scope, ReadContext& ctx, bool& isNull);
Component* FindComponentByTypeName(GameObject* go, const std::string& typeName);
} // namespace detail

template <> struct FieldTraits<bool> {
    static bool Read(bool& v, const json& j, ReadContext&) {
        if (j.is_boolean())
            v = j.get<bool>();
        else if (j.is_number())
            v = j.get<double>() != 0;
        else
            return false;
        return true;
    }
    static void Copy(bool& d, const bool& s, const CopyContext&) { d = s; }
};
template <class I>
struct FieldTraits<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    static bool Read(I& v, const json& j, ReadContext&) {
        if (j.is_number())
            v = static_cast<I>(j.get<double>());
        else if (j.is_boolean())
            v = j.get<bool>() ? 1 : 0;
        else
            return false;
        return true;
    }
    static void Copy(I& d, const I& s, const CopyContext&) { d = s; }
};
template <class F> struct FieldTraits<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static bool Read(F& v, const json& j, ReadContext&) {
        if (!j.is_number()) return false;
        v = static_cast<F>(j.get<double>());
        return true;
    }
    static void Copy(F& d, const F& s, const CopyContext&) { d = s; }
};
template <> struct FieldTraits<std::string> {
    static bool Read(std::string& v, const json& j, ReadContext&) {
        if (!j.is_string()) return false;
        v = j.get<std::string>();
        return true;
    }
    static void Copy(std::string& d, const std::string& s, const CopyContext&) { d = s; }
    static bool IsEmpty(const std::string& v) { return v.empty(); }
};
template <> struct FieldTraits<Vector2> {
    static bool Read(Vector2& v, const json& j, ReadContext&) { return detail::ReadVector(&v.x, 2, j, 0); }
    static void Copy(Vector2& d, const Vector2& s, const CopyContext&) { d = s; }
};
template <> struct FieldTraits<Vector3> {
    static bool Read(Vector3& v, const json& j, ReadContext&) { return detail::ReadVector(&v.x, 3, j, 0); }
    static void Copy(Vector3& d, const Vector3& s, const CopyContext&) { d = s; }
};
/// Four numbers; a colour may leave out alpha (it reads as 1).
template <> struct FieldTraits<Vector4> {
    static bool Read(Vector4& v, const json& j, ReadContext&) { return detail::ReadVector(&v.x, 4, j, 1); }
    static void Copy(Vector4& d, const Vector4& s, const CopyContext&) { d = s; }
};
/// Euler angles in degrees [x, y, z], or a quaternion {"x","y","z","w"}.
template <> struct FieldTraits<Quaternion> {
    static bool Read(Quaternion& v, const json& j, ReadContext&) {
        if (j.is_object()) {
            v = Quaternion(j.value("w", 1.0f), j.value("x", 0.0f), j.value("y", 0.0f), j.value("z", 0.0f));
            return true;
        }
        Vector3 e;
        if (!detail::ReadVector(&e.x, 3, j, 0)) return false;
        v = Euler(e);
        return true;
    }
    static void Copy(Quaternion& d, const Quaternion& s, const CopyContext&) { d = s; }
};
template <class E> struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool Read(E& v, const json& j, ReadContext&) {
        if (j.is_number_integer()) {
            v = static_cast<E>(j.get<int>());
            return true;
        }
        if constexpr (EnumNames<E>::defined) {
            if (j.is_string()) {
                const auto names = EnumNames<E>::names();
                for (size_t i = 0; i < names.size(); ++i)
                    if (j.get<std::string>() == names[i]) {
                        v = static_cast<E>(i);
                        return true;
                    }
            }
        }
        return false;
    }
    static void Copy(E& d, const E& s, const CopyContext&) { d = s; }
};
template <class V> struct FieldTraits<std::vector<V>> {
    static bool Read(std::vector<V>& v, const json& j, ReadContext& ctx) {
        if (!j.is_array()) return false;
        v.clear();
        v.resize(j.size()); // sized once: deferred references keep element addresses
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) ok = FieldTraits<V>::Read(v[i], j[i], ctx) && ok;
        return ok;
    }
    static void Copy(std::vector<V>& d, const std::vector<V>& s, const CopyContext& c) {
        d.clear();
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) FieldTraits<V>::Copy(d[i], s[i], c);
    }
    /// A list is empty when no element is set.
    static bool IsEmpty(const std::vector<V>& v) requires EmptiableField<V> {
        for (const V& e : v)
            if (!FieldTraits<V>::IsEmpty(e)) return false;
        return true;
    }
};
template <class V, size_t N> struct FieldTraits<std::array<V, N>> {
    static bool Read(std::array<V, N>& v, const json& j, ReadContext& ctx) {
        if (!j.is_array()) return false;
        bool ok = true;
        for (size_t i = 0; i < N && i < j.size(); ++i) ok = FieldTraits<V>::Read(v[i], j[i], ctx) && ok;
        return ok;
    }
    static void Copy(std::array<V, N>& d, const std::array<V, N>& s, const CopyContext& c) {
        for (size_t i = 0; i < N; ++i) FieldTraits<V>::Copy(d[i], s[i], c);
    }
    static bool IsEmpty(const std::array<V, N>& v) requires EmptiableField<V> {
        for (const V& e : v)
            if (!FieldTraits<V>::IsEmpty(e)) return false;
        return true;
    }
};

/// {"ref": "Path/To/Object" or "#id", "component": "Type"} or {"prefab": "Name"}; null for none.
template <class T> struct FieldTraits<Ref<T>> {
    static bool Read(Ref<T>& v, const json& j, ReadContext& ctx) {
        v.reset();
        if (j.is_null()) return true;
        if (!j.is_object() || (!j.contains("ref") && !j.contains("prefab"))) return false;
        ctx.deferred.push_back([&v, j, where = ctx.path](ResolveScope& scope, ReadContext& c) {
            bool isNull = false;
            GameObject* go = detail::ResolveRef(j, scope, c, isNull);
            if (!go) {
                if (!isNull) c.Error("reference " + j.dump() + " in " + where + " points at no object");
                return;
            }
            if constexpr (std::is_same_v<T, GameObject>) {
                v.reset(go);
            } else if constexpr (std::is_same_v<T, Transform>) {
                v.reset(&go->transform());
            } else {
                T* found = nullptr;
                if (j.contains("component") && j["component"].is_string())
                    found = dynamic_cast<T*>(
                        detail::FindComponentByTypeName(go, j["component"].get<std::string>()));
                else
                    found = go->template GetComponent<T>();
                if (!found)
                    c.Error("reference " + j.dump() + " in " + where + ": the object has no such component");
                v.reset(found);
            }
        });
        return true;
    }
    static void Copy(Ref<T>& d, const Ref<T>& s, const CopyContext& c) {
        T* t = s.get();
        if (!t) {
            d.reset();
            return;
        }
        if (Object* m = c.Map(t))
            d.reset(dynamic_cast<T*>(m));
        else
            d.reset(t);
    }
    static bool IsEmpty(const Ref<T>& v) { return !v; }
};

template <class T>
concept AssetClass = requires {
    T::kAssetType;
};

/// {"asset": "Name"} or "Name": a built asset from the manifest; null for none.
template <AssetClass T> struct FieldTraits<std::shared_ptr<T>> {
    static bool Read(std::shared_ptr<T>& v, const json& j, ReadContext& ctx) {
        if (j.is_null()) {
            v.reset();
            return true;
        }
        std::string name;
        if (j.is_string())
            name = j.get<std::string>();
        else if (j.is_object() && j.contains("asset") && j["asset"].is_string())
            name = j["asset"].get<std::string>();
        else
            return false;
        v = Assets::Load<T>(name);
        if (!v) ctx.Error("asset \"" + name + "\" could not be loaded");
        return true;
    }
    static void Copy(std::shared_ptr<T>& d, const std::shared_ptr<T>& s, const CopyContext&) { d = s; }
    static bool IsEmpty(const std::shared_ptr<T>& v) { return !v; }
};

struct FieldInfo {
    std::string name;
    std::function<bool(Component&, const json&, ReadContext&)> read;
    std::function<void(Component&, const Component&, const CopyContext&)> copy;
    /// True when the field is not set in `c`; null for types that are never "not set" (numbers).
    std::function<bool(const Component& c)> isEmpty;
    /// Reported once, before its behaviour's Start, when still empty.
    bool required = false;
};

struct MethodInfo {
    std::string name;
    int arity = 0;
    /// Calls the method on `target` with `arg` (ignored when the method takes none).
    std::function<void(Component& target, const json& arg)> invoke;
};

struct TypeInfo {
    std::string name;
    std::type_index type = std::type_index(typeid(void));
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::vector<std::type_index> bases;
    const FieldInfo* FindField(std::string_view n) const;
    const MethodInfo* FindMethod(std::string_view n) const;
    /// True when this type is `other` or derives from it (as described with inherit()).
    bool IsA(std::type_index other) const;
};

class TypeRegistry {
public:
    /// Registers T under `name`; its Reflect (if any) runs on first lookup.
    template <class T> static bool Register(const char* name);
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index type);
    template <class T> static const TypeInfo* Get() { return Find(std::type_index(typeid(T))); }
    static std::vector<const TypeInfo*> All();

    using Builder = std::function<void(TypeInfo&)>;
    static bool RegisterErased(const char* name, std::type_index type,
                               std::function<std::unique_ptr<Component>()> create, Builder build);
};

template <class T> class TypeBuilder {
public:
    using Type = T;
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    /// Describes a field (member of T or of a base of T) under a name used by scene files.
    template <class M, class C> TypeBuilder& field(const char* name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo f;
        f.name = name;
        f.read = [member](Component& c, const json& j, ReadContext& ctx) {
            return FieldTraits<M>::Read(static_cast<T&>(c).*member, j, ctx);
        };
        f.copy = [member](Component& d, const Component& s, const CopyContext& ctx) {
            FieldTraits<M>::Copy(static_cast<T&>(d).*member, static_cast<const T&>(s).*member, ctx);
        };
        if constexpr (EmptiableField<M>)
            f.isEmpty = [member](const Component& c) {
                return FieldTraits<M>::IsEmpty(static_cast<const T&>(c).*member);
            };
        else if constexpr (detail::kIsSharedPtr<M>) // shared things whose traits live elsewhere
            f.isEmpty = [member](const Component& c) { return !(static_cast<const T&>(c).*member); };
        for (size_t i = 0; i < info_.fields.size(); ++i)
            if (info_.fields[i].name == f.name) {
                info_.fields[i] = std::move(f);
                lastField_ = i;
                return *this;
            }
        lastField_ = info_.fields.size();
        info_.fields.push_back(std::move(f));
        return *this;
    }

    /// Marks the field described just before as required: when it is still empty as its behaviour
    /// starts, one warning names the object, the class and the field. Only for fields that can be
    /// empty (references, assets, lists of them, text).
    TypeBuilder& required() {
        VORTELAK_ASSERT(lastField_ < info_.fields.size(), "required() must follow a field()");
        FieldInfo& f = info_.fields[lastField_];
        VORTELAK_ASSERT(static_cast<bool>(f.isEmpty), "required() on a field that is never empty");
        f.required = true;
        return *this;
    }

    /// Describes a method that events in scene data may call (no argument or one value argument).
    template <class R, class C, class... A> TypeBuilder& method(const char* name, R (C::*fn)(A...)) {
        static_assert(sizeof...(A) <= 1, "event targets take at most one argument");
        MethodInfo m;
        m.name = name;
        m.arity = sizeof...(A);
        m.invoke = [fn](Component& c, const json& arg) {
            if constexpr (sizeof...(A) == 0) {
                (void)arg;
                (static_cast<T&>(c).*fn)();
            } else {
                using Arg = std::decay_t<std::tuple_element_t<0, std::tuple<A...>>>;
                Arg value{};
                ReadContext ctx;
                FieldTraits<Arg>::Read(value, arg, ctx);
                (static_cast<T&>(c).*fn)(value);
            }
        };
        info_.methods.push_back(std::move(m));
        return *this;
    }

    /// Takes over the fields and methods described for base class B.
    template <class B> TypeBuilder& inherit() {
        static_assert(std::is_base_of_v<B, T>);
        if (const TypeInfo* b = TypeRegistry::Get<B>()) {
            for (auto& f : b->fields) info_.fields.push_back(f);
            for (auto& m : b->methods) info_.methods.push_back(m);
            info_.bases.push_back(b->type);
            for (auto& bb : b->bases) info_.bases.push_back(bb);
        }
        return *this;
    }

private:
    TypeInfo& info_;
    size_t lastField_ = static_cast<size_t>(-1);
};

template <class T>
concept Reflectable = requires(TypeBuilder<T>& b) {
    T::Reflect(b);
};

template <class T> bool TypeRegistry::Register(const char* name) {
    std::function<std::unique_ptr<Component>()> create;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        create = [] { return std::unique_ptr<Component>(new T()); };
    return RegisterErased(name, std::type_index(typeid(T)), std::move(create), [](TypeInfo& info) {
        if constexpr (Reflectable<T>) {
            TypeBuilder<T> b(info);
            T::Reflect(b);
        } else {
            (void)info;
        }
    });
}

/// Reads the named fields of `json` into `c` (unknown names are errors naming file and path).
bool ReadFields(Component& c, const json& fields, ReadContext& ctx);
/// Logs one warning for each required field of `c` that is empty; the engine calls it once per
/// behaviour, just before its Start.
void ReportEmptyRequiredFields(const Component& c);

} // namespace engine

/// Registers a component class under its own name (put in one .cpp, at namespace scope).
#define VORTELAK_COMPONENT(T)                                                                                \
    static const bool VORTELAK_CONCAT(vortelakComponent_, __LINE__) = ::engine::TypeRegistry::Register<T>(#T)
/// Registers a component class under a given name.
#define VORTELAK_COMPONENT_NAMED(T, NAME)                                                                    \
    static const bool VORTELAK_CONCAT(vortelakComponent_, __LINE__) =                                        \
        ::engine::TypeRegistry::Register<T>(NAME)

#include "engine/core/EngineSystem.h" // VORTELAK_CONCAT

/// Describes fields whose scene name is their member name, naming each once:
///   VORTELAK_FIELDS(t, secretKey, player, camera);
/// is t.field("secretKey", &T::secretKey).field("player", &T::player).field("camera", &T::camera);
/// and gives the builder back, so `.method(...)` may follow. Up to 256 names.
#define VORTELAK_FIELDS(t, ...) (t) VORTELAK_FOR_EACH_(VORTELAK_FIELD_, t, __VA_ARGS__)
/// The same for required fields: each is described and marked required().
#define VORTELAK_REQUIRED_FIELDS(t, ...) (t) VORTELAK_FOR_EACH_(VORTELAK_REQUIRED_FIELD_, t, __VA_ARGS__)

/// Methods that events may call, under their own names: VORTELAK_METHODS(t, PauseGame, ExitGame).
#define VORTELAK_METHODS(t, ...) (t) VORTELAK_FOR_EACH_(VORTELAK_METHOD_, t, __VA_ARGS__)

#define VORTELAK_FIELD_(t, m) .field(#m, &std::remove_reference_t<decltype(t)>::Type::m)
#define VORTELAK_METHOD_(t, m) .method(#m, &std::remove_reference_t<decltype(t)>::Type::m)
#define VORTELAK_REQUIRED_FIELD_(t, m) .field(#m, &std::remove_reference_t<decltype(t)>::Type::m).required()
// One step per name: each rescan of VORTELAK_EXPAND_ takes the next name (4^4 rescans).
#define VORTELAK_PARENS_ ()
#define VORTELAK_EXPAND_(...)                                                                                \
    VORTELAK_EXPAND3_(VORTELAK_EXPAND3_(VORTELAK_EXPAND3_(VORTELAK_EXPAND3_(__VA_ARGS__))))
#define VORTELAK_EXPAND3_(...)                                                                               \
    VORTELAK_EXPAND2_(VORTELAK_EXPAND2_(VORTELAK_EXPAND2_(VORTELAK_EXPAND2_(__VA_ARGS__))))
#define VORTELAK_EXPAND2_(...)                                                                               \
    VORTELAK_EXPAND1_(VORTELAK_EXPAND1_(VORTELAK_EXPAND1_(VORTELAK_EXPAND1_(__VA_ARGS__))))
#define VORTELAK_EXPAND1_(...)                                                                               \
    VORTELAK_EXPAND0_(VORTELAK_EXPAND0_(VORTELAK_EXPAND0_(VORTELAK_EXPAND0_(__VA_ARGS__))))
#define VORTELAK_EXPAND0_(...) __VA_ARGS__
#define VORTELAK_FOR_EACH_(macro, t, ...)                                                                    \
    __VA_OPT__(VORTELAK_EXPAND_(VORTELAK_FOR_EACH_STEP_(macro, t, __VA_ARGS__)))
#define VORTELAK_FOR_EACH_STEP_(macro, t, m, ...)                                                            \
    macro(t, m) __VA_OPT__(VORTELAK_FOR_EACH_AGAIN_ VORTELAK_PARENS_(macro, t, __VA_ARGS__))
#define VORTELAK_FOR_EACH_AGAIN_() VORTELAK_FOR_EACH_STEP_

namespace engine {
/// Raw JSON kept as it is (for small data tables such as an animator's states).
template <> struct FieldTraits<nlohmann::json> {
    static bool Read(nlohmann::json& v, const nlohmann::json& j, ReadContext&) {
        v = j;
        return true;
    }
    static void Copy(nlohmann::json& d, const nlohmann::json& s, const CopyContext&) { d = s; }
};
} // namespace engine

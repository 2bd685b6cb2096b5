/*
 * Turns scene JSON into component field values, using per-class descriptions kept in one
 * process-wide registry. Registration stores only a builder; the description is made when a lookup
 * first reaches the class. ReadFields matches each JSON key to a described field and lets that
 * field's reader set the value, but object references are merely queued in the ReadContext.
 * Resolve must therefore run afterwards, while the fields being filled still sit at the same
 * addresses. Bad input is logged and counted, and reading goes on.
 */
#include "engine/core/Reflection.h"

#include "engine/core/GameObject.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <map>

namespace engine {

void ReadContext::Error(const std::string& message) {
    ++errors;
    Log::Error((file.empty() ? std::string("scene data") : file) + ": " + message);
}

// The list is moved out before the loop, so a callback that queues another reference cannot
// disturb the iteration; such an entry waits for the next Resolve.
void ReadContext::Resolve(ResolveScope& scope) {
    auto list = std::move(deferred);
    deferred.clear();
    for (auto& d : list) d(scope, *this);
}

namespace detail {

// An array may omit its last number: with n = 4 and fillLast = 1, [0.5, 0, 0] gives 0.5, 0, 0, 1.
// Elements before a bad one have already been written when this returns false.
bool ReadVector(float* out, int n, const json& j, float fillLast) {
    if (j.is_array()) {
        const int m = static_cast<int>(j.size());
        if (m < n - 1 || m > n) return false;
        for (int i = 0; i < m; ++i) {
            if (!JsonIs<float>(j[static_cast<size_t>(i)])) return false;
            out[i] = j[static_cast<size_t>(i)].get<float>();
        }
        if (m == n - 1) out[n - 1] = fillLast;
        return true;
    }
    if (j.is_object()) {
        static const char* keys[] = {"x", "y", "z", "w"};
        static const char* colorKeys[] = {"r", "g", "b", "a"};
        // Each component picks its key separately, with x/y/z/w ahead of r/g/b/a. A missing key
        // leaves the old value, so {"y": 2} turns (1, 1, 1) into (1, 2, 1); only the fourth
        // component is filled in.
        for (int i = 0; i < n; ++i) {
            const char* key = j.contains(keys[i])        ? keys[i]
                              : j.contains(colorKeys[i]) ? colorKeys[i]
                                                         : nullptr;
            if (key) {
                if (!JsonIs<float>(j[key])) return false;
                out[i] = j[key].get<float>();
            } else if (i == n - 1 && n == 4)
                out[i] = fillLast;
        }
        return true;
    }
    return false;
}

// A null result has two meanings, told apart by isNull: true for a deliberate "none", false for a
// failed lookup, which the caller reports as an error.
GameObject* ResolveRef(const json& j, ResolveScope& scope, ReadContext& ctx, bool& isNull) {
    (void)ctx;
    isNull = false;
    if (j.is_null()) {
        isNull = true;
        return nullptr;
    }
    if (j.contains("prefab") && j["prefab"].is_string())
        return scope.FindPrefab(j["prefab"].get<std::string>());
    if (j.contains("ref") && j["ref"].is_string()) return scope.FindObject(j["ref"].get<std::string>());
    if (j.contains("ref") && j["ref"].is_null()) {
        isNull = true;
        return nullptr;
    }
    return nullptr;
}

// Returns the first match in component order, so a derived component listed earlier wins over an
// exact match further on.
Component* FindComponentByTypeName(GameObject* go, const std::string& typeName) {
    const TypeInfo* want = TypeRegistry::Find(typeName);
    for (auto& c : go->components()) {
        const TypeInfo* t = c->typeInfo();
        if (!t) continue;
        if (t->name == typeName) return c.get();
        if (want && t->IsA(want->type)) return c.get();
    }
    return nullptr;
}

} // namespace detail

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
    for (auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

// One flat search covers the whole ancestry because inherit() also appends the base's own bases; a
// base not described through inherit() is not found.
bool TypeInfo::IsA(std::type_index other) const {
    return type == other || std::find(bases.begin(), bases.end(), other) != bases.end();
}

namespace {
struct Registration {
    std::string name;
    std::type_index type;
    std::function<std::unique_ptr<Component>()> create;
    TypeRegistry::Builder build;
    std::unique_ptr<TypeInfo> info; // built on first lookup
    bool building = false;
};
// `regs` owns the entries and the maps point into them; holding each by unique_ptr keeps those
// addresses valid as the vector grows.
struct Registry {
    std::vector<std::unique_ptr<Registration>> regs;
    std::map<std::string, Registration*, std::less<>> byName;
    std::unordered_map<std::type_index, Registration*> byType;
};
// Built on first use, since registrations run from static initialisers in several .cpp files,
// whose relative order is not fixed.
Registry& R() {
    static Registry r;
    return r;
}
// Building late lets inherit() find a base registered after the derived class. While a builder
// runs, looking up its own type gives null instead of recursing.
const TypeInfo* Ensure(Registration* r) {
    if (!r) return nullptr;
    if (!r->info && !r->building) {
        r->building = true;
        auto info = std::make_unique<TypeInfo>();
        info->name = r->name;
        info->type = r->type;
        info->create = r->create;
        if (r->build) r->build(*info);
        r->info = std::move(info);
        r->building = false;
    }
    return r->info.get();
}
} // namespace

bool TypeRegistry::RegisterErased(const char* name, std::type_index type,
                                  std::function<std::unique_ptr<Component>()> create, Builder build) {
    Registry& r = R();
    auto reg = std::make_unique<Registration>(
        Registration{name, type, std::move(create), std::move(build), nullptr});
    Registration* raw = reg.get();
    r.regs.push_back(std::move(reg));
    // A repeated name or type redirects lookups to the newest entry, while the older one stays in
    // `regs` and is still listed by All().
    r.byName[raw->name] = raw;
    r.byType[type] = raw;
    return true;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& m = R().byName;
    auto it = m.find(name);
    return it == m.end() ? nullptr : Ensure(it->second);
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
    auto& m = R().byType;
    auto it = m.find(type);
    return it == m.end() ? nullptr : Ensure(it->second);
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (auto& r : R().regs) out.push_back(Ensure(r.get()));
    return out;
}

// Returns false when any key is unknown or its value is rejected. True does not mean error-free:
// an asset that fails to load only raises ctx.errors, and references are checked later.
bool ReadFields(Component& c, const json& fields, ReadContext& ctx) {
    const TypeInfo* t = c.typeInfo();
    if (!t) {
        ctx.Error("component on " + ctx.path + " has no registered type");
        return false;
    }
    bool ok = true;
    for (auto& [key, value] : fields.items()) {
        if (key == "type" || key == "enabled" || key == "id") continue;
        const FieldInfo* f = t->FindField(key);
        if (!f) {
            ctx.Error("unknown field \"" + key + "\" of " + t->name + " at " + ctx.path);
            ok = false;
            continue;
        }
        const std::string savedPath = ctx.path;
        // Reference readers capture this longer path, so an error found during Resolve can still
        // name the field.
        ctx.path = savedPath + "." + key;
        if (!f->read(c, value, ctx)) {
            ctx.Error("bad value " + JsonBrief(value) + " for field \"" + key + "\" of " + t->name + " at " +
                      savedPath);
            ok = false;
        }
        ctx.path = savedPath;
    }
    return ok;
}

void ReportEmptyRequiredFields(const Component& c) {
    const TypeInfo* t = c.typeInfo();
    if (!t) return;
    for (const FieldInfo& f : t->fields)
        if (f.required && f.isEmpty && f.isEmpty(c))
            Log::Warning(t->name + " on \"" + c.name() + "\": required field \"" + f.name +
                         "\" is empty; set it in the scene data (the steps that use it are skipped)");
}

} // namespace engine

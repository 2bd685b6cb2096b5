/*
 * Turns JSON scene and prefab documents into live objects in two phases. BuildObject first walks
 * the tree depth first, creating each object or cloning it from a prefab template, applying its
 * keys and components and collecting ids in a map shared by the whole document. References are
 * resolved only afterwards, when a FileScope over the finished objects is handed to
 * ReadContext::Resolve, so an object may refer to one built later. JsonSceneLoader sits on top:
 * Prepare reads the file and expands variants without touching a scene, and Build then fills the
 * scene from that result.
 */
#include "engine/data/SceneFile.h"

#include "engine/core/GameObject.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/data/SceneVariant.h"

#include <filesystem>
#include <fstream>
#include <map>

namespace engine {
namespace {

// The map is constructed on first use, so registering a generator works even from another file's
// static initialiser.
std::map<std::string, SceneGenerator>& Generators() {
    static std::map<std::string, SceneGenerator> g;
    return g;
}

// Resolves against one file's objects: ids, then a path from a root (scene) or from the prefab root.
class FileScope : public ResolveScope {
public:
    // The id map is held by reference and must outlive the scope, while the roots are a snapshot:
    // objects added to the scene afterwards are not searched.
    FileScope(std::vector<GameObject*> roots, std::unordered_map<std::string, GameObject*>& ids,
              GameObject* prefabRoot)
        : roots_(std::move(roots)), ids_(ids), prefabRoot_(prefabRoot) {}

    // "#door" looks up the id "door" and never falls back to names. Any other text is a path of
    // names, and a failed lookup gives null without logging here.
    GameObject* FindObject(const std::string& ref) override {
        if (!ref.empty() && ref[0] == '#') {
            auto it = ids_.find(ref.substr(1));
            return it == ids_.end() ? nullptr : it->second;
        }
        // Inside a prefab the whole text is relative to the root, so the root's own name is not
        // part of the path.
        if (prefabRoot_) {
            if (ref.empty()) return prefabRoot_;
            Transform* t = prefabRoot_->transform().Find(ref);
            return t ? &t->gameObject() : nullptr;
        }
        // Splits at the first slash: "Hall/Door/Knob" gives the head "Hall" and leaves "Door/Knob"
        // for Transform::Find. Without a slash, substr takes the whole text as the head.
        const size_t slash = ref.find('/');
        const std::string head = ref.substr(0, slash);
        // Roots may share a name. When the rest of the path is not found below one of them, the
        // search goes on to the next; a bare name takes the first match.
        for (GameObject* r : roots_) {
            if (r->name != head) continue;
            if (slash == std::string::npos) return r;
            if (Transform* t = r->transform().Find(std::string_view(ref).substr(slash + 1)))
                return &t->gameObject();
        }
        return nullptr;
    }
    GameObject* FindPrefab(const std::string& name) override { return SceneFile::Prefab(name); }

private:
    std::vector<GameObject*> roots_;
    std::unordered_map<std::string, GameObject*>& ids_;
    GameObject* prefabRoot_;
};

// Returns false both for an absent key and for a malformed value, but only the latter counts as an
// error. Either way the caller leaves the transform as it is, which lets a prefab instance keep
// its template's value.
bool ReadVec3(const nlohmann::json& obj, const char* key, Vector3& out, ReadContext& ctx) {
    if (!obj.contains(key)) return false;
    if (!FieldTraits<Vector3>::Read(out, obj[key], ctx)) {
        ctx.Error(std::string("bad ") + key + " " + JsonBrief(obj[key]) + " at " + ctx.path);
        return false;
    }
    return true;
}

// Serves fresh objects and prefab clones alike, since a clone must keep what its entry does not
// mention. "active", "components" and "children" are left to BuildObject.
void ApplyObjectKeys(GameObject* go, const nlohmann::json& obj, ReadContext& ctx,
                     std::unordered_map<std::string, GameObject*>& ids) {
    const JsonWhere where{ctx.file, ctx.path};
    JsonRead(obj, "name", go->name, where);
    JsonRead(obj, "tag", go->tag, where);
    if (int l = 0; JsonRead(obj, "layer", l, where)) {
        // A layer outside the range is reported and the object keeps the one it had: 31 is
        // accepted, 32 is not.
        if (l >= 0 && l < 32)
            go->layer = l;
        else
            ctx.Error("layer " + std::to_string(l) + " out of 0..31 at " + ctx.path);
    }
    JsonRead(obj, "static", go->isStatic, where);
    // A repeated id replaces the earlier entry, so "#id" then reaches the object whose keys were
    // applied last.
    if (std::string id; JsonRead(obj, "id", id, where)) ids[id] = go;
    Vector3 v;
    if (ReadVec3(obj, "position", v, ctx)) go->transform().SetLocalPosition(v);
    if (obj.contains("rotation")) {
        Quaternion q;
        if (FieldTraits<Quaternion>::Read(q, obj["rotation"], ctx))
            go->transform().SetLocalRotation(q);
        else
            ctx.Error("bad rotation at " + ctx.path);
    }
    if (ReadVec3(obj, "scale", v, ctx)) go->transform().SetLocalScale(v);
}

// With mergeByType, used for prefab clones, an entry updates the first component of its type and
// attaches a new one only if there is none. Without it, each valid entry attaches a component. A
// bad entry is reported and skipped, and the rest still apply.
void ApplyComponents(GameObject* go, const nlohmann::json& obj, ReadContext& ctx, bool mergeByType) {
    if (!obj.contains("components")) return;
    if (!obj["components"].is_array()) {
        ctx.Error("\"components\" must be a list at " + ctx.path);
        return;
    }
    for (const auto& cj : obj["components"]) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
            ctx.Error("component without a \"type\" at " + ctx.path);
            continue;
        }
        const std::string type = cj["type"].get<std::string>();
        const TypeInfo* info = TypeRegistry::Find(type);
        if (!info || !info->create) {
            ctx.Error("unknown component type \"" + type + "\" at " + ctx.path + " (skipped)");
            continue;
        }
        Component* c = nullptr;
        // Types are compared by their TypeInfo pointer, so only an exact match counts and a
        // related type is not merged into.
        if (mergeByType)
            for (auto& existing : go->components())
                if (existing->typeInfo() == info) {
                    c = existing.get();
                    break;
                }
        if (!c) c = go->AttachComponent(info->create());
        if (cj.contains("enabled") && cj["enabled"].is_boolean()) c->SetEnabled(cj["enabled"].get<bool>());
        // The type is appended to the path while the fields are read, so that an error there names
        // the component, as in "Hall/Door:Light". The path must be put back before the next entry.
        const std::string saved = ctx.path;
        ctx.path = saved + ":" + type;
        ReadFields(*c, cj, ctx);
        ctx.path = saved;
    }
}

} // namespace

// Registering a name again replaces the earlier generator.
void SceneFile::RegisterGenerator(const std::string& name, SceneGenerator g) {
    Generators()[name] = std::move(g);
}

// Names are pasted into file paths, so anything that could lead out of the content folder is
// refused. The test for ".." is a plain substring search, so "a..b" is refused as well.
bool SceneFile::IsSafeName(const std::string& name) {
    if (name.empty() || name.size() > 200) return false;
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return false;
    if (name.find("..") != std::string::npos || name[0] == '.') return false;
    // The bytes are read as unsigned so that UTF-8 letters, whose bytes are 0x80 and above, are
    // not mistaken for control characters.
    for (unsigned char c : name)
        if (c < 0x20) return false;
    return true;
}

std::shared_ptr<nlohmann::json> SceneFile::ReadJson(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Cannot open " + path + ": check that the file exists.");
        return nullptr;
    }
    // The arguments after the stream mean no callback, no exceptions and comments allowed. A
    // syntax error therefore shows up as a discarded value, tested below.
    auto j = std::make_shared<nlohmann::json>(nlohmann::json::parse(in, nullptr, false, true));
    if (j->is_discarded()) {
        Log::Error(path + " is not valid JSON: fix the file (a JSON checker shows where).");
        return nullptr;
    }
    return j;
}

GameObject* SceneFile::BuildObject(const nlohmann::json& obj, Scene& scene, Transform* parent,
                                   ReadContext& ctx, std::unordered_map<std::string, GameObject*>& ids) {
    Engine* e = Engine::Get();
    if (!e || !obj.is_object()) {
        ctx.Error("an object entry must be a JSON object at " + ctx.path);
        return nullptr;
    }
    const std::string savedPath = ctx.path;
    const JsonWhere where{ctx.file, savedPath};
    // The label prefers the name, then the prefab's name, then "?". An unnamed instance of prefab
    // "Door" under "Hall" is reported as "Hall/Door".
    const std::string label = JsonGet(obj, "name", JsonGet(obj, "prefab", "?", where), where);
    ctx.path = savedPath.empty() ? label : savedPath + "/" + label;
    GameObject* go = nullptr;
    bool fromPrefab = false;
    if (obj.contains("prefab")) {
        const std::string pname = obj["prefab"].is_string() ? obj["prefab"].get<std::string>() : "";
        GameObject* tmpl = Prefab(pname);
        if (!tmpl) {
            ctx.Error("prefab \"" + pname + "\" not found at " + ctx.path + " (add content/prefabs/" + pname +
                      ".json)");
        } else {
            go = e->Clone(tmpl, scene, parent, nullptr, nullptr);
            fromPrefab = true;
        }
    }
    // Also reached when the prefab was not found: a plain object takes its place, so its children
    // and ids still exist for the rest of the scene.
    if (!go) go = e->CreateObjectIn(scene, label, parent);
    ApplyObjectKeys(go, obj, ctx, ids);
    if (bool on = true; JsonRead(obj, "active", on, JsonWhere{ctx.file, ctx.path})) go->SetActive(on);
    ApplyComponents(go, obj, ctx, fromPrefab);
    if (obj.contains("children")) {
        if (!obj["children"].is_array()) {
            ctx.Error("\"children\" must be a list at " + ctx.path);
        } else if (ctx.depth + 1 >= kMaxObjectDepth) {
            // Reading deeper would only run the reader out of stack; no scene of ours comes close.
            ctx.Error("objects nest more than " + std::to_string(kMaxObjectDepth) + " levels deep at " +
                      ctx.path + "; the children below are left out. Flatten the hierarchy.");
        } else {
            // Counting from depth 0, objects at depth 63 are the deepest built, 64 levels in all,
            // since 63 + 1 reaches the limit. A prefab template is read with its own ReadContext,
            // so its levels are counted separately.
            ++ctx.depth;
            for (const auto& c : obj["children"]) BuildObject(c, scene, &go->transform(), ctx, ids);
            --ctx.depth;
        }
    }
    ctx.path = savedPath;
    return go;
}

GameObject* SceneFile::Prefab(const std::string& name) {
    static std::map<std::string, Ref<GameObject>> cache;
    static Engine* cacheOwner = nullptr;
    Engine* e = Engine::Get();
    if (!e) return nullptr;
    // The templates live in one engine's template scene, so the cache is dropped when a different
    // engine is current.
    if (cacheOwner != e) {
        cache.clear();
        cacheOwner = e;
    }
    if (auto it = cache.find(name); it != cache.end()) {
        if (it->second) return it->second.get();
        return nullptr;
    }
    // The empty entry goes in before any work, for two reasons. A failed load is remembered, so
    // the file is not read and reported again, and a prefab that contains itself finds this entry
    // and gets null instead of recursing forever.
    cache[name] = Ref<GameObject>();
    if (!IsSafeName(name)) {
        Log::Error("Prefab name \"" + name + "\" is not a plain name; use the file's name without folders.");
        return nullptr;
    }
    auto doc = ReadJson(Paths::content + "/prefabs/" + name + ".json");
    if (!doc) return nullptr;
    ReadContext ctx;
    ctx.file = "prefabs/" + name + ".json";
    std::unordered_map<std::string, GameObject*> ids;
    // Copied so that a default name can be added. Without it, a template built on another prefab
    // would take that prefab's name as its label.
    nlohmann::json root = *doc;
    if (!root.contains("name")) root["name"] = name;
    GameObject* go = BuildObject(root, e->templates(), nullptr, ctx, ids);
    // Ids belong to this one file and the map is dropped after resolving, so two prefabs may use
    // the same id.
    FileScope scope({go}, ids, go);
    ctx.Resolve(scope);
    cache[name] = go;
    return go;
}

bool SceneFile::Build(const nlohmann::json& doc, const std::string& fileLabel, Scene& scene) {
    Engine* e = Engine::Get();
    if (!e) return false;
    ReadContext ctx;
    ctx.file = fileLabel;
    if (!doc.is_object()) {
        ctx.Error("a scene file must hold a JSON object");
        return false;
    }
    // Replaces the scene's settings as a whole; a document without them leaves the scene's own in
    // place.
    if (doc.contains("settings") && doc["settings"].is_object()) scene.settings = doc["settings"];
    std::unordered_map<std::string, GameObject*> ids;
    if (doc.contains("generators") && doc["generators"].is_array()) {
        // Generators run before the objects and share their id map, so objects can refer to what a
        // generator registered. A failing one counts as an error but does not stop the build.
        for (const auto& g : doc["generators"]) {
            const std::string type = JsonGet(g, "type", "", JsonWhere{fileLabel, "generators"});
            auto it = Generators().find(type);
            if (it == Generators().end()) {
                ctx.Error("unknown generator \"" + type + "\" (skipped)");
                continue;
            }
            GeneratorContext gc{*e, scene, ctx, ids};
            if (!it->second(g, gc)) ctx.Error("generator \"" + type + "\" failed");
        }
    }
    if (doc.contains("objects")) {
        if (doc["objects"].is_array())
            for (const auto& o : doc["objects"]) BuildObject(o, scene, nullptr, ctx, ids);
        else
            ctx.Error("\"objects\" must be a list");
    }
    // Must follow both loops: the roots are copied here, and paths can only reach objects that
    // already exist.
    FileScope scope(scene.roots(), ids, nullptr);
    ctx.Resolve(scope);
    return ctx.errors == 0;
}

bool JsonSceneLoader::Exists(const std::string& name) {
    if (!SceneFile::IsSafeName(name)) return false;
    std::error_code ec;
    // The error_code overload makes a file system failure read as "no such scene" instead of
    // throwing.
    return std::filesystem::is_regular_file(Paths::content + "/scenes/" + name + ".json", ec);
}

std::shared_ptr<const void> JsonSceneLoader::Prepare(const std::string& name) {
    if (!SceneFile::IsSafeName(name)) return nullptr;
    // ReadScene is also passed on as the reader for bases, so their names get the same check.
    return ExpandSceneVariant(ReadScene(name), "scenes/" + name + ".json", ReadScene);
}

std::shared_ptr<const nlohmann::json> JsonSceneLoader::ReadScene(const std::string& name) {
    if (!SceneFile::IsSafeName(name)) return nullptr;
    return SceneFile::ReadJson(Paths::content + "/scenes/" + name + ".json");
}

bool JsonSceneLoader::Build(const std::string& name, std::shared_ptr<const void> prepared, Scene& scene) {
    // The cast is unchecked: `prepared` has to be what Prepare returned. Null means that preparing
    // failed.
    auto doc = std::static_pointer_cast<const nlohmann::json>(prepared);
    if (!doc) return false;
    return SceneFile::Build(*doc, "scenes/" + name + ".json", scene);
}

std::string JsonSceneLoader::FirstScene() {
    auto idx = SceneFile::ReadJson(Paths::content + "/scenes/index.json");
    if (!idx) return "";
    // Accepts either {"scenes": [...]} or a bare list. The reference points into the parsed
    // document, which idx keeps alive until the name is copied out.
    const nlohmann::json& list = idx->is_object() && idx->contains("scenes") ? (*idx)["scenes"] : *idx;
    if (!list.is_array() || list.empty() || !list[0].is_string()) {
        Log::Error("content/scenes/index.json must list scene names, first the start scene.");
        return "";
    }
    return list[0].get<std::string>();
}

} // namespace engine

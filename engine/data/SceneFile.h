#pragma once
// Scenes and prefabs from JSON files in the content folder.
//
// A scene file: {"settings": {...}, "generators": [{"type": "TileMap", ...}], "objects": [OBJECT...]}
// OBJECT: {"name", "id", "tag", "layer", "active", "static", "position", "rotation" (Euler degrees),
//          "scale", "components": [{"type": "Name", "enabled": true, FIELD: VALUE...}],
//          "children": [OBJECT...]}
//   or a prefab instance: {"prefab": "Name", OBJECT keys that override the template's}.
// References: {"ref": "#id"} or {"ref": "Root/Child"} (a path of names from a root object; inside a
// prefab, from the prefab's root, "" naming the root itself), optionally with "component": "Type";
// {"prefab": "Name"} names a template; assets are {"asset": "Name"}.
// A scene may also be a variant of another (engine/data/SceneVariant.h).
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>

namespace engine {

/// What a scene generator (the level builder, say) gets to work with.
struct GeneratorContext {
    Engine& engine;
    Scene& scene;
    ReadContext& read;
    std::unordered_map<std::string, GameObject*>& ids;
    /// Makes `go` reachable as {"ref": "#id"} from the scene's objects.
    void RegisterId(const std::string& id, GameObject* go) { ids[id] = go; }
};

using SceneGenerator = std::function<bool(const nlohmann::json& params, GeneratorContext& ctx)>;

class SceneFile {
public:
    /// Levels of children a scene or prefab may nest; deeper ones are left out with an error.
    static constexpr int kMaxObjectDepth = 64;
    /// Registers a generator run for {"type": name} entries of a scene's "generators" list.
    static void RegisterGenerator(const std::string& name, SceneGenerator g);
    /// Builds a parsed scene document into `scene` (lifecycle batched by the caller). False when any
    /// error was logged; what could be built is kept.
    static bool Build(const nlohmann::json& doc, const std::string& fileLabel, Scene& scene);
    /// The template of prefab `name` (content/prefabs/NAME.json), read once; null when missing.
    static GameObject* Prefab(const std::string& name);
    /// Builds one object tree from JSON into `scene` under `parent`; used by Build and prefabs.
    static GameObject* BuildObject(const nlohmann::json& obj, Scene& scene, Transform* parent,
                                   ReadContext& ctx, std::unordered_map<std::string, GameObject*>& ids);
    /// True for a safe scene or prefab name: no path separators, no "..", not empty.
    static bool IsSafeName(const std::string& name);
    /// Reads and parses a JSON file; null (with a logged error) when missing or damaged.
    static std::shared_ptr<nlohmann::json> ReadJson(const std::string& path);
};

/// The JSON scene loader over Paths::content: scenes/NAME.json.
class JsonSceneLoader : public SceneLoader {
public:
    bool Exists(const std::string& name) override;
    std::shared_ptr<const void> Prepare(const std::string& name) override;
    bool Build(const std::string& name, std::shared_ptr<const void> prepared, Scene& scene) override;
    /// The first scene listed in scenes/index.json ("" when the index is missing or empty).
    static std::string FirstScene();
    /// The file of scene `name` as written (a variant not yet applied to its base); null when missing.
    static std::shared_ptr<const nlohmann::json> ReadScene(const std::string& name);
};

} // namespace engine

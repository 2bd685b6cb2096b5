// Attachments: the scene's "attach" entries (by kind of part) and "attachById" entries (by id) add
// a tag, a layer, components with their fields, children and prefabs to the objects the builder
// made. "$id" and "$owner" in any string of an entry become the part's id and its owner's id. A
// component type missing from the build is logged once and skipped.
#include "src/levels/LevelBuilderImpl.h"

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"

using namespace engine;
using nlohmann::json;

namespace {

// The search resumes behind the inserted text, so a replacement that itself contains `from` cannot
// cause an endless loop. `from` must not be empty.
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
        s.replace(p, from.size(), to);
}

// Works on a copy and recurses through arrays and objects, so the scene's entry keeps its
// placeholders for the next part. Only values are expanded, not object keys; numbers, booleans and
// nulls come back unchanged. With id "room_3", "#$id_lamp" becomes "#room_3_lamp".
json Expand(const json& j, const std::string& id, const std::string& owner) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        ReplaceAll(s, "$owner", owner);
        ReplaceAll(s, "$id", id);
        return s;
    }
    if (j.is_array() || j.is_object()) {
        json out = j;
        for (auto it = out.begin(); it != out.end(); ++it) *it = Expand(*it, id, owner);
        return out;
    }
    return j;
}

} // namespace

// The entry for the kind is applied first and the one for the id second, so where both set a tag,
// layer or the same field, the id's value is the one that stays. A part with an empty id gets only
// the kind's entry.
void LevelBuilder::Impl::Attach(const std::string& kind, GameObject* go, const std::string& id,
                                const std::string& owner) {
    const json& p = b.params_;
    if (p.contains("attach") && p["attach"].is_object() && p["attach"].contains(kind))
        ApplyAttachment(go, Expand(p["attach"][kind], id, owner));
    if (!id.empty() && p.contains("attachById") && p["attachById"].is_object() &&
        p["attachById"].contains(id))
        ApplyAttachment(go, Expand(p["attachById"][id], id, owner));
}

void LevelBuilder::Impl::ApplyAttachment(GameObject* go, const json& attachment) {
    if (!attachment.is_object()) {
        ctx.read.Error("TileMap: an \"attach\" entry must be an object (" + attachment.dump() + ")");
        return;
    }
    // The read context is shared with the rest of the build, so its path is pointed at this object
    // while the entry is applied and put back at the end. An early return added in between would
    // have to restore it too.
    const std::string saved = ctx.read.path;
    ctx.read.path = go->name;
    if (attachment.contains("tag") && attachment["tag"].is_string())
        go->tag = attachment["tag"].get<std::string>();
    if (attachment.contains("layer") && attachment["layer"].is_number_integer())
        go->layer = attachment["layer"].get<int>();
    if (attachment.contains("components") && attachment["components"].is_array())
        for (const auto& cj : attachment["components"]) {
            const std::string type =
                engine::JsonGet(cj, "type", "", engine::JsonWhere{"attach table", go->name});
            const TypeInfo* info = TypeRegistry::Find(type);
            if (!info || !info->create) {
                // insert().second is true only the first time a type name is added, which limits
                // the warning to one per name; ByName shares the same set.
                if (missingTypes.insert(type).second)
                    Log::Warning("TileMap: component type \"" + type +
                                 "\" is not part of this build; the map's objects go without it.");
                continue;
            }
            Component* c = nullptr;
            // A component of exactly this type is reused instead of doubled. This lets an
            // "attachById" entry adjust fields of a component that the "attach" entry has just
            // added.
            for (auto& existing : go->components())
                if (existing->typeInfo() == info) c = existing.get();
            if (!c) c = go->AttachComponent(info->create());
            // Without a boolean "enabled", the component's current state is left alone, which
            // matters when it is a reused one.
            if (cj.contains("enabled") && cj["enabled"].is_boolean())
                c->SetEnabled(cj["enabled"].get<bool>());
            ctx.read.path = go->name + ":" + type;
            ReadFields(*c, cj, ctx.read);
        }
    if (attachment.contains("children") && attachment["children"].is_array())
        for (const auto& child : attachment["children"])
            SceneFile::BuildObject(child, ctx.scene, &go->transform(), ctx.read, ctx.ids);
    // The prefab name is wrapped in a minimal object description, so it takes the same route as a
    // child and ends up under this object.
    if (attachment.contains("prefab") && attachment["prefab"].is_string())
        SceneFile::BuildObject(json{{"prefab", attachment["prefab"]}}, ctx.scene, &go->transform(), ctx.read,
                               ctx.ids);
    ctx.read.path = saved;
}

// Unlike ApplyAttachment, this adds a new component on every call, even if the object already has
// one of that type. It returns null when the type cannot be created, so callers must check before
// using the result.
Component* LevelBuilder::Impl::ByName(GameObject* go, const std::string& type, const json& fields) {
    const TypeInfo* info = TypeRegistry::Find(type);
    if (!info || !info->create) {
        if (missingTypes.insert(type).second)
            Log::Warning("TileMap: component type \"" + type +
                         "\" is not part of this build; the map's objects go without it.");
        return nullptr;
    }
    Component* c = go->AttachComponent(info->create());
    if (!fields.empty()) ReadFields(*c, fields, ctx.read);
    return c;
}

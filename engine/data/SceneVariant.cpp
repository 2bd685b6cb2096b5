/*
 * Flattens a scene that names a base into one self-contained JSON document, working on JSON alone.
 * Expand recurses down to the scene without a base, and on the way back each variant edits a copy
 * of its base's result. The edits run in a fixed order: settings, generators, remove, patch, added
 * objects. Removed objects are thus gone before patches look for their targets, and patches do not
 * reach the objects the same variant adds. An edit that does not fit is logged and skipped,
 * whereas trouble in the chain of bases gives null.
 */
#include "engine/data/SceneVariant.h"

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/data/SceneFile.h"

#include <vector>

namespace engine {
namespace {

using nlohmann::json;

constexpr int kMaxDepth = 4;

// Searches depth first in document order, so the first of several equal ids wins. The pointer
// leads into the document and is good only until an array holding the object changes.
json* FindById(json& objects, const std::string& id) {
    if (!objects.is_array()) return nullptr;
    for (json& o : objects) {
        if (!o.is_object()) continue;
        if (o.contains("id") && o["id"] == id) return &o;
        if (o.contains("children"))
            if (json* c = FindById(o["children"], id)) return c;
    }
    return nullptr;
}

// Removes only the first match, children included. It returns right after the erase, because the
// indices and the reference `o` no longer fit the array.
bool RemoveById(json& objects, const std::string& id) {
    if (!objects.is_array()) return false;
    for (size_t i = 0; i < objects.size(); ++i) {
        json& o = objects[i];
        if (!o.is_object()) continue;
        if (o.contains("id") && o["id"] == id) {
            objects.erase(i);
            return true;
        }
        if (o.contains("children") && RemoveById(o["children"], id)) return true;
    }
    return false;
}

// Components are matched by type and children are appended, because a plain merge patch would
// replace both lists whole.
void PatchObject(json& obj, const json& patch, const std::string& label, const std::string& id) {
    for (auto it = patch.begin(); it != patch.end(); ++it) {
        if (it.key() == "components" && it->is_array()) {
            json& comps = obj["components"];
            if (!comps.is_array()) comps = json::array();
            for (const json& pc : *it) {
                if (!pc.is_object() || !pc.contains("type")) {
                    Log::Error(label + ": a patched component of \"" + id +
                               "\" needs a \"type\"; it was skipped");
                    continue;
                }
                json* target = nullptr;
                // Only the first component of a type can be patched; a second one of the same type
                // is out of reach here.
                for (json& c : comps)
                    if (c.is_object() && c.value("type", json()) == pc["type"]) {
                        target = &c;
                        break;
                    }
                if (target)
                    target->merge_patch(pc);
                else
                    comps.push_back(pc);
            }
        } else if (it.key() == "children" && it->is_array()) {
            json& kids = obj["children"];
            if (!kids.is_array()) kids = json::array();
            // Existing children stay as they are. To change one, patch it by its own id.
            for (const json& k : *it) kids.push_back(k);
        } else {
            // Objects merge key by key, but arrays are replaced whole: a "position" of [0, 5, 0]
            // takes over all three numbers. A key the object lacks starts as null and takes the
            // patch's value.
            obj[it.key()].merge_patch(*it);
        }
    }
}

// A document without a base is returned as it is, not copied. `chain` holds the bases on the way
// to this document and is back to its former state when the call returns.
std::shared_ptr<const json> Expand(std::shared_ptr<const json> doc, const std::string& label,
                                   const SceneDocReader& read, std::vector<std::string>& chain) {
    if (!doc || !doc->is_object() || !doc->contains("base")) return doc;
    const json& v = *doc;
    if (!v["base"].is_string() || !SceneFile::IsSafeName(v["base"].get<std::string>())) {
        Log::Error(label + ": \"base\" must name a scene (a plain name, no folders)");
        return nullptr;
    }
    const std::string base = v["base"].get<std::string>();
    // The chain starts empty, without the name of the requested scene, so a circle shows up one
    // round later: for A on B on A, it holds B and A when A asks for B again.
    for (const std::string& c : chain)
        if (c == base) {
            Log::Error(label + ": its base \"" + base + "\" leads back to itself; break the circle of bases");
            return nullptr;
        }
    // Four bases below the requested scene are accepted; when the fourth names a fifth, the chain
    // already holds 4 names and the call fails.
    if (static_cast<int>(chain.size()) >= kMaxDepth) {
        Log::Error(label + ": bases go more than " + std::to_string(kMaxDepth) +
                   " deep; base a variant on the full scene");
        return nullptr;
    }
    chain.push_back(base);
    auto baseDoc = Expand(read(base), "scenes/" + base + ".json", read, chain);
    chain.pop_back();
    if (!baseDoc || !baseDoc->is_object()) {
        Log::Error(label + ": its base scene \"" + base + "\" is missing or damaged");
        return nullptr;
    }

    // A deep copy, since the base document is const and may be shared with whoever supplied it.
    auto out = std::make_shared<json>(*baseDoc);
    json& d = *out;
    if (v.contains("settings")) d["settings"].merge_patch(v["settings"]);
    if (v.contains("generators") && v["generators"].is_array()) {
        json& gens = d["generators"];
        // Entries pair up by position, so an empty object skips one: [{}, {"seed": 7}] changes
        // only the second generator. The first entry beyond the base's list is reported and ends
        // the loop.
        for (size_t i = 0; i < v["generators"].size(); ++i) {
            if (!gens.is_array() || i >= gens.size()) {
                Log::Error(label + ": generator " + std::to_string(i) + " has no counterpart in \"" + base +
                           "\"");
                break;
            }
            gens[i].merge_patch(v["generators"][i]);
        }
    }
    if (v.contains("remove") && v["remove"].is_array())
        for (const json& id : v["remove"])
            if (!id.is_string() || !RemoveById(d["objects"], id.get<std::string>()))
                Log::Error(label + ": \"remove\" names " + JsonBrief(id) + ", which \"" + base +
                           "\" does not have");
    if (v.contains("patch") && v["patch"].is_object())
        for (auto it = v["patch"].begin(); it != v["patch"].end(); ++it) {
            // Looked up afresh for each id, because a patch that adds children can move objects in
            // memory.
            json* target = FindById(d["objects"], it.key());
            if (!target || !it->is_object()) {
                Log::Error(label + ": \"patch\" names \"" + it.key() + "\", which \"" + base +
                           "\" does not have (or its patch is no object)");
                continue;
            }
            PatchObject(*target, *it, label, it.key());
        }
    if (v.contains("objects") && v["objects"].is_array()) {
        json& objs = d["objects"];
        if (!objs.is_array()) objs = json::array();
        for (const json& o : v["objects"]) objs.push_back(o);
    }
    // The variant's own "base", "patch" and "remove" keys were never copied, so the result names
    // no base and can be built directly.
    return out;
}

} // namespace

std::shared_ptr<const nlohmann::json> ExpandSceneVariant(std::shared_ptr<const nlohmann::json> doc,
                                                         const std::string& label,
                                                         const SceneDocReader& read) {
    std::vector<std::string> chain;
    return Expand(std::move(doc), label, read, chain);
}

} // namespace engine

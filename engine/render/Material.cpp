#include "engine/render/Material.h"

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

#include <fstream>
#include <mutex>
#include <unordered_map>

namespace engine {
namespace {
// The mutex guards the map alone; the materials it hands out are shared and not locked.
struct Library {
    std::mutex mutex;
    std::unordered_map<std::string, std::shared_ptr<Material>> named;
};
// Built on first use, so it is ready even for a call made during static initialisation.
Library& Lib() {
    static Library l;
    return l;
}

// Checks everything before writing, so a bad value leaves the default in `c`. Three numbers get
// alpha 1.
bool ReadColor(const nlohmann::json& j, Color& c) {
    if (!j.is_array() || j.size() < 3 || j.size() > 4) return false;
    for (auto& e : j)
        if (!e.is_number()) return false;
    c = Color(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
              j.size() == 4 ? j[3].get<float>() : 1.0f);
    return true;
}
bool ReadVec2(const nlohmann::json& j, Vector2& v) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    v = Vector2(j[0].get<float>(), j[1].get<float>());
    return true;
}

std::shared_ptr<Material> ReadFile(const std::string& name, const std::string& path) {
    std::ifstream in(path);
    // Null means only that the file could not be opened, which lets Find() try its next place. A
    // damaged file gives the grey material instead, and Find() caches that like a good one.
    if (!in) return nullptr;
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error("Material file " + path +
                   " is damaged (not a JSON object): fix it; a plain grey "
                   "material is used instead.");
        auto m = Material::Colored(Color(0.5f, 0.5f, 0.5f, 1));
        m->name = name;
        return m;
    }
    std::string error;
    auto m = Material::FromJson(j, error);
    if (!error.empty()) Log::Error("Material file " + path + ": " + error);
    // The lookup name replaces a "name" key in the file, so the material's name matches its cache
    // key.
    m->name = name;
    return m;
}
} // namespace

Vector3 Material::emissionRgb() const {
    if (!emission) return Vector3(0);
    // An alpha above 1 is the intensity of an HDR colour; rgb already carries it in the glow value
    // (2, 0, 0, 2), so alpha is not multiplied in again.
    return Vector3(emissionColor);
}

std::shared_ptr<Material> Material::Colored(const Color& c) {
    auto m = std::make_shared<Material>();
    m->color = c;
    return m;
}

// Messages are appended to `error`, so the caller should pass an empty string. A bad color and an
// unknown key "foo" give: bad value for "color"; unknown key "foo".
std::shared_ptr<Material> Material::FromJson(const nlohmann::json& j, std::string& error) {
    auto m = std::make_shared<Material>();
    if (!j.is_object()) {
        error = "a material must be a JSON object";
        return m;
    }
    auto bad = [&](const std::string& key) {
        if (!error.empty()) error += "; ";
        error += "bad value for \"" + key + "\"";
    };
    for (auto& [key, v] : j.items()) {
        if (key == "name") {
            if (v.is_string()) m->name = v.get<std::string>();
        } else if (key == "color") {
            if (!ReadColor(v, m->color)) bad(key);
        } else if (key == "texture") {
            if (v.is_null()) continue;
            std::string tex;
            if (v.is_string())
                tex = v.get<std::string>();
            else if (v.is_object() && v.contains("asset") && v["asset"].is_string())
                tex = v["asset"].get<std::string>();
            if (tex.empty()) {
                bad(key);
                continue;
            }
            m->mainTexture = Assets::Load<Texture>(tex);
            if (!m->mainTexture) bad(key + "\" (texture " + tex + " not found");
        } else if (key == "tiling") {
            if (!ReadVec2(v, m->tiling)) bad(key);
        } else if (key == "offset") {
            if (!ReadVec2(v, m->offset)) bad(key);
        } else if (key == "emission") {
            // A boolean only flips the switch and keeps the colour; a colour sets both.
            if (v.is_boolean()) {
                m->emission = v.get<bool>();
            } else if (ReadColor(v, m->emissionColor)) {
                m->emission = true;
            } else {
                bad(key);
            }
        } else if (key == "emissionColor") {
            // Does not switch emission on: with this key alone emissionRgb() still returns zero.
            if (!ReadColor(v, m->emissionColor)) bad(key);
        } else if (key == "unlit" || key == "doubleSided" || key == "transparent") {
            // The conditional below picks one of three bool members to assign to; its last branch
            // can only mean "transparent" because of the test above.
            if (!v.is_boolean()) {
                bad(key);
                continue;
            }
            (key == "unlit"         ? m->unlit
             : key == "doubleSided" ? m->doubleSided
                                    : m->transparent) = v.get<bool>();
        } else if (key == "alphaCutoff") {
            if (v.is_number())
                m->alphaCutoff = v.get<float>();
            else
                bad(key);
        } else {
            if (!error.empty()) error += "; ";
            error += "unknown key \"" + key + "\"";
        }
    }
    return m;
}

std::shared_ptr<Material> Material::Find(const std::string& name) {
    Library& l = Lib();
    {
        std::lock_guard lock(l.mutex);
        auto it = l.named.find(name);
        if (it != l.named.end()) return it->second;
    }
    std::shared_ptr<Material> m;
    // A manifest entry of another type, or one whose file does not open, falls through to the
    // content folder.
    if (const AssetInfo* info = Assets::Find(name); info && info->type == kAssetType)
        m = ReadFile(name, info->path);
    if (!m) m = ReadFile(name, Paths::content + "/materials/" + name + ".json");
    if (!m) {
        Log::Error("Material \"" + name + "\" not found (looked in the asset manifest and " + Paths::content +
                   "/materials/): add " + name + ".json there.");
        return nullptr;
    }
    // The lock is not held while reading, so two threads may load the same name at once. emplace()
    // keeps the first entry and both callers get that one. A missing material is not cached, so
    // the next call looks on disk again.
    std::lock_guard lock(l.mutex);
    return l.named.emplace(name, m).first->second;
}

// Materials still held elsewhere stay alive unchanged; a later Find() creates a separate object.
void Material::ClearLibrary() {
    std::lock_guard lock(Lib().mutex);
    Lib().named.clear();
}

// Returns false only for a value that is not null, a string or an object. An object is a reference
// when its "asset" is a string, otherwise an inline material.
bool FieldTraits<std::shared_ptr<Material>, void>::Read(std::shared_ptr<Material>& v, const json& j,
                                                        ReadContext& ctx) {
    if (j.is_null()) {
        v.reset();
        return true;
    }
    std::string name;
    if (j.is_string()) {
        name = j.get<std::string>();
    } else if (j.is_object() && j.contains("asset") && j["asset"].is_string()) {
        name = j["asset"].get<std::string>();
    } else if (j.is_object()) {
        std::string error;
        v = Material::FromJson(j, error);
        if (!error.empty()) ctx.Error("inline material: " + error);
        return true;
    } else {
        return false;
    }
    v = Material::Find(name);
    if (!v) {
        ctx.Error("material \"" + name + "\" could not be loaded; a magenta one stands in");
        v = Material::Colored(Color(1, 0, 1, 1));
        v->name = name;
    }
    return true;
}

namespace {
// The value is of no interest: its initialiser registers the loader at program start.
const bool kMaterialLoader = [] {
    Assets::RegisterLoader<Material>(
        [](const AssetInfo& i) -> std::shared_ptr<Material> { return Material::Find(i.name); });
    return true;
}();
} // namespace

} // namespace engine

#pragma once
// Built assets by name. The asset generator writes assets/manifest.json; modules register a loader
// per asset class (textures, sprites, clips ...) and scene data names assets as {"asset": "Name"}.
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <typeindex>
#include <unordered_map>

namespace engine {

struct AssetInfo {
    std::string name;
    std::string type;     ///< "texture", "sprite", "audio", "midi", "video", "font", ...
    std::string path;     ///< absolute path of the file
    nlohmann::json extra; ///< the manifest entry as written
};

class Assets {
public:
    /// Reads `dir`/manifest.json; false (and a logged error) when missing or damaged.
    static bool LoadManifest(const std::string& dir);
    /// Folder the manifest was read from ("" before).
    static const std::string& folder();
    /// The manifest entry of `name`, or null.
    static const AssetInfo* Find(const std::string& name);
    /// Adds or replaces an entry by hand (tests, assets made at run time).
    static void Add(const AssetInfo& info);
    /// Forgets the manifest and every cached asset.
    static void Clear();

    /// Registers the loader of asset class T (T declares `static constexpr const char* kAssetType`).
    template <class T>
    static void RegisterLoader(std::function<std::shared_ptr<T>(const AssetInfo&)> loader) {
        Loaders()[std::type_index(typeid(T))] = [loader](const AssetInfo& i) -> std::shared_ptr<void> {
            return loader(i);
        };
    }
    /// Loads (once, then cached) the asset `name` as T; null and a logged error when it is not in the
    /// manifest or cannot be loaded.
    template <class T> static std::shared_ptr<T> Load(const std::string& name) {
        return std::static_pointer_cast<T>(LoadErased(std::type_index(typeid(T)), name, T::kAssetType));
    }

private:
    using ErasedLoader = std::function<std::shared_ptr<void>(const AssetInfo&)>;
    static std::unordered_map<std::type_index, ErasedLoader>& Loaders();
    static std::shared_ptr<void> LoadErased(std::type_index type, const std::string& name,
                                            const char* typeName);
};

} // namespace engine

#pragma once
// Scene variants: a scene file that names a "base" scene and says only what differs. "Merged"
// below is a JSON merge patch: objects merge key by key, null deletes, anything else replaces.
//
// {"base": "School",
//  "settings": {...},                     merged into the base's settings, key by key (null deletes)
//  "generators": [{...}, ...],            merged into the base's generators, one per position
//  "patch": {"id": {OBJECT keys}},        merged into the base's object of that id (nested ones too);
//                                         its "components" merge by "type" field by field, a type
//                                         the object lacks is added; its "children" are added
//  "remove": ["id", ...],                 objects of the base left out, with their children
//  "objects": [OBJECT...]}                added after the base's objects
// A base may itself be a variant (up to four deep). Unknown ids are errors; the rest still applies.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

/// Reads the document of scene `name`, or null when there is none.
using SceneDocReader = std::function<std::shared_ptr<const nlohmann::json>(const std::string& name)>;

/// The whole scene `doc` stands for: `doc` itself when it names no base, else its base with its
/// changes applied. Null when the base is missing, unsafe, circular or too deep (each logged,
/// naming `label`).
std::shared_ptr<const nlohmann::json> ExpandSceneVariant(std::shared_ptr<const nlohmann::json> doc,
                                                         const std::string& label,
                                                         const SceneDocReader& read);

} // namespace engine

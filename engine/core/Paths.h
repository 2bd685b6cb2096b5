#pragma once
#include <string>

namespace engine {

/// Folders the engine writes and reads; set once at start by the app or the test fixture.
struct Paths {
    /// The player's data folder (preferences, log, screenshots, caches); ends without a slash.
    static inline std::string userData = ".";
    /// The built assets folder (holds manifest.json).
    static inline std::string assets = "assets";
    /// The content folder of the source tree (scenes, prefabs, maps, input bindings).
    static inline std::string content = "content";
};

} // namespace engine

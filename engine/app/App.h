#pragma once
#include "engine/core/Screen.h"

#include <string>
#include <vector>

namespace engine {

/// Application services: quitting, folders, whole-file writes, links and frame pacing.
class App {
public:
    /// Ends the run after this frame.
    static void Quit();
    /// The player's data folder (preferences, log, screenshots); no trailing slash.
    static std::string persistentDataPath();
    /// The folder of the built assets.
    static std::string dataPath();
    /// Writes `text` as the whole file, UTF-8 without a byte-order mark; false (and `error` set) on
    /// failure, never throws.
    static bool WriteAllText(const std::string& path, const std::string& text, std::string* error = nullptr);
    /// Joins two path parts with one '/', without normalising either.
    static std::string PathCombine(const std::string& a, const std::string& b);
    /// Opens an http or https link in the system browser (a fixed opener program with the link as its
    /// one argument, never a shell; see LinkOpener); anything else is refused with a log line. False
    /// when refused or it failed.
    static bool OpenURL(const std::string& url);
    /// True only inside an authoring editor; this game has none.
    static bool isEditor() { return false; }

    /// Frames per second to aim for; 0 or less means no cap (vertical sync still applies).
    static inline int targetFrameRate = 0;
    /// 1 waits for vertical sync, 0 does not.
    static inline int vSyncCount = 1;
    /// The window mode to use; the window loop applies a change before the next frame and sets this
    /// back to the mode it has when the display refuses one.
    static inline WindowMode windowMode = WindowMode::Windowed;
    /// The window size to use in pixels ({0, 0}: keep the one it opened with); applied and set back
    /// on refusal like the mode. Dragging the window's edge does not change it.
    static inline Resolution windowSize{};
    /// The window's size now, in pixels; {0, 0} headless.
    static inline Resolution currentWindowSize{};
    /// Share of the window's width and height the cameras draw at (0.25..1; the interface is always
    /// drawn at full size); 0 lets the renderer pick (less than 1 only on a software rasteriser).
    static inline float renderScale = 0;
    /// The sizes the display offers, largest first; empty headless.
    static inline std::vector<Resolution> displaySizes;

    /// Sets the folders from the environment (VORTELAK_DATA_DIR, VORTELAK_ASSETS, VORTELAK_CONTENT)
    /// or the defaults next to the program (or, installed, in PREFIX/share/vortelak beside PREFIX/bin);
    /// creates the data folder. `exePath` is argv[0], used when /proc/self/exe cannot be read.
    static void InitFolders(const std::string& exePath);
};

} // namespace engine

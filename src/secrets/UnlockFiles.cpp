/*
 * Write turns the outcome of a file write into a log line and a bool, while MarkBossUnlocked
 * records the unlock in the preference store; neither calls the other.
 */
#include "src/secrets/UnlockFiles.h"

#include "engine/app/App.h"
#include "engine/app/Prefs.h"
#include "engine/core/Log.h"
#include "src/common/PrefKeys.h"

using namespace engine;

namespace UnlockFiles {

bool Write(const std::string& path, const std::string& text, const char* okPrefix, const char* failPrefix) {
    std::string error;
    if (App::WriteAllText(path, text, &error)) {
        // The prefix is a plain C string; joining works because path is a std::string.
        Log::Info(okPrefix + path);
        return true;
    }
    Log::Error(failPrefix + error + " (" + path + "); check that the folder exists and can be written.");
    return false;
}

void MarkBossUnlocked() {
    Prefs::SetInt(PrefKeys::BossUnlocked, 1);
    Prefs::Save();
}

} // namespace UnlockFiles

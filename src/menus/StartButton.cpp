/*
 * Turns a button press into a stored mode key and a scene load. StartGame() finds the mode in a
 * table that pairs each enum value with its stored string and log line, flushes the preferences,
 * then reduces the scene name to a bare file name for the loader. ModeKey() goes through the same
 * Row() lookup, so both agree on the strings.
 */
#include "src/menus/StartButton.h"

#include "engine/app/Prefs.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "src/common/Modes.h"
#include "src/common/PrefKeys.h"
#include "src/common/SceneNames.h"

using namespace engine;

namespace {

struct ModeRow {
    StartButton::Mode mode;
    const char* key;
    const char* logLine;
};

constexpr ModeRow kModes[] = {
    {StartButton::Mode::Story, Modes::Story, "Buton Çalıştı: Story modu seçildi."},
    {StartButton::Mode::SakinMod, Modes::Sakin, "Buton Çalıştı: SakinMod seçildi."},
    {StartButton::Mode::KaranlıkMod, Modes::Karanlik, "Buton Çalıştı: KaranlıkMod seçildi."},
    {StartButton::Mode::BossFight, Modes::Boss, "Buton Çalıştı: BossFight modu seçildi."},
    {StartButton::Mode::TirvninTaKendisi, Modes::TirvTaKendisi, "Buton Çalıştı: Tirvnın Ta Kendisi seçildi!"},
};

const ModeRow* Row(StartButton::Mode m) {
    for (const ModeRow& r : kModes)
        if (r.mode == m) return &r;
    return nullptr;
}

} // namespace

void StartButton::Reflect(TypeBuilder<StartButton>& t) {
    VORTELAK_FIELDS(t, currentMode, sceneName);
    VORTELAK_METHODS(t, StartGame);
}

std::string_view StartButton::ModeKey(Mode m) {
    const ModeRow* r = Row(m);
    return r ? r->key : "";
}

std::string StartButton::SceneFileName(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Cutting the folders first keeps their dots out of this search: "v1.2/School" gives "School",
    // while "School.v2.unity" gives "School.v2".
    if (const size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
    return name;
}

void StartButton::StartGame() {
    // Deleting first means a mode outside the table leaves no key behind, rather than the mode of
    // an earlier run.
    Prefs::DeleteKey(PrefKeys::CurrentMode);
    if (const ModeRow* r = Row(currentMode)) {
        Prefs::SetString(PrefKeys::CurrentMode, r->key);
        Log::Info(r->logLine);
    }
    // The flush comes before the name check, so the mode is stored even when no scene is named and
    // nothing loads.
    Prefs::Save();

    std::string name = sceneName;
    // A scene set on the button wins; this one mode has a fallback, the others stop at the error
    // below.
    if (name.empty() && currentMode == Mode::TirvninTaKendisi) name = SceneNames::TirvninTaKendisi;
    if (name.empty()) {
        Log::Error("Hata: Bu buton için herhangi bir sahne seçilmemiş!");
        return;
    }
    name = SceneFileName(name);
    Log::Info("Yüklenen Sahne: " + name);
    if (Engine* e = Engine::Get()) e->LoadSceneAsync(name);
}

VORTELAK_COMPONENT(StartButton);

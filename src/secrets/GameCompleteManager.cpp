/*
 * Unlocks the boss fight as soon as the component starts, through the same method it registers
 * with reflection, writing the save file first and the preference flag second.
 */
#include "src/secrets/GameCompleteManager.h"

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "src/secrets/UnlockFiles.h"

using namespace engine;

void GameCompleteManager::Reflect(TypeBuilder<GameCompleteManager>& t) {
    VORTELAK_METHODS(t, UnlockBossFight);
}

void GameCompleteManager::Start() { UnlockBossFight(); }

void GameCompleteManager::UnlockBossFight() {
    Log::Info(">>> OYUN BİTTİ VE RESULTS SAHNESİ AÇILDI! BOSS KİLİDİ AÇILIYOR...");
    const std::string path = App::PathCombine(App::persistentDataPath(), UnlockFiles::kBossSaveName);
    UnlockFiles::Write(path, UnlockFiles::kResultsSave,
                       ">>> APPDATA JSON SAVE BAŞARILI: ", ">>> AppData save hatası: ");
    // The result of the write is not consulted, so the flag is set even without a file.
    UnlockFiles::MarkBossUnlocked();
}

VORTELAK_COMPONENT(GameCompleteManager);

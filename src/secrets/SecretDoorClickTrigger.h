#pragma once
// The hidden door. A right click on it from close by (the pointer over its collider) unlocks the
// boss fight: "boss_save.json" in its short form, "BossUnlocked" in the store, a message on screen,
// a congratulation note beside the built assets, and then the game quits. It works once per scene.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"
#include "src/secrets/UnlockFiles.h"

#include <string>

namespace engine {
class Text;
}

class SecretDoorClickTrigger : public engine::Behaviour {
public:
    /// Hidden until the door is used; then shows `messageToDisplay`.
    engine::Ref<engine::Text> warningText;
    std::string messageToDisplay = "BossFight Kilidi Başarıyla Açıldı!";
    std::string debugLogMessage = ">>> BOSS KİLİDİ AÇILDI VE APPDATA'YA SAVE ATILDI! <<<";
    /// Farthest the player may stand from the door, in units; exactly this far still counts.
    float maxClickDistance = 5.0f;
    bool createTxtFile = true;
    std::string txtFileName = UnlockFiles::kNoteName;
    std::string txtFileContent = UnlockFiles::kNoteText;
    std::string saveFileName = UnlockFiles::kBossSaveName;
    /// Set by the first use; the door does nothing after it.
    bool hasTriggered = false;

    static void Reflect(engine::TypeBuilder<SecretDoorClickTrigger>& t);

    /// A right click this frame, within reach of the player (any distance when there is none), uses
    /// the door.
    void OnMouseOver() override;

private:
    void Unlock();
};

/*
 * Waits for a right click on the door, checks the player's distance and then runs the whole unlock
 * in one go. OnMouseOver decides whether the click counts; Unlock does the writing, shows the
 * message and quits. The texts and file names are fields, so a scene can replace them.
 */
#include "src/secrets/SecretDoorClickTrigger.h"

#include "engine/app/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "src/common/Tags.h"

using namespace engine;

namespace {
constexpr int kRightButton = 1;
}

void SecretDoorClickTrigger::Reflect(TypeBuilder<SecretDoorClickTrigger>& t) {
    VORTELAK_FIELDS(t, warningText, messageToDisplay, debugLogMessage, maxClickDistance, createTxtFile,
                    txtFileName, txtFileContent, saveFileName, hasTriggered);
}

void SecretDoorClickTrigger::OnMouseOver() {
    if (hasTriggered || !Input::GetMouseButtonDown(kRightButton)) return;
    // A click from too far away returns before hasTriggered is set, so the player can step closer
    // and try again. With no tagged player the distance is not tested.
    if (GameObject* player = GameObject::FindWithTag(Tags::Player))
        if (Distance(transform().position(), player->transform().position()) > maxClickDistance) return;
    hasTriggered = true;
    Unlock();
}

void SecretDoorClickTrigger::Unlock() {
    UnlockFiles::Write(App::PathCombine(App::persistentDataPath(), saveFileName), UnlockFiles::kDoorSave,
                       ">>> APPDATA SAVE BAŞARILI: ", ">>> AppData save hatası: ");
    UnlockFiles::MarkBossUnlocked();

    if (warningText) {
        warningText->text = messageToDisplay;
        warningText->gameObject().SetActive(true);
    }
    // The note goes into the parent of the assets folder; the logged path keeps its "../".
    if (createTxtFile)
        UnlockFiles::Write(App::PathCombine(App::dataPath(), "../" + txtFileName), txtFileContent,
                           ">>> METİN BELGESİ BAŞARIYLA OLUŞTURULDU: ", ">>> Metin belgesi hatası: ");
    Log::Info(debugLogMessage);
    // Comes last, so the save, the flag and the note have all been attempted before quitting is
    // requested.
    App::Quit();
}

VORTELAK_COMPONENT(SecretDoorClickTrigger);

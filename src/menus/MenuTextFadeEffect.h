#pragma once
// The menu's splash text: each time it comes on it shows one of its messages at random, fades in
// with its background, stays, fades out and switches itself off. Runs on real time, so it also plays
// while the game's time scale is 0.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"
#include "engine/core/Routine.h"

#include <string>
#include <vector>

namespace engine {
class Graphic;
class Text;
} // namespace engine

class MenuTextFadeEffect : public engine::Behaviour {
public:
    /// Seconds of real time for the fade in, the stay and the fade out.
    float fadeInTime = 0.5f;
    float stayTime = 2.0f;
    float fadeOutTime = 0.8f;
    /// The messages one is drawn from; empty keeps the label's own text.
    std::vector<std::string> randomTexts{
        "GOKLERDE KARTAL GIBIYIIIMMMMM",
        "AH PALOZ ALLAH NAPMASIN SENI!",
        "QX_604 NOLUR BU TIRVLI OYUNU OYNA BUNLARI GOR!",
        "BU MOD BUTUN YAZIMI ALDI YAPMASI,!",
        "ITS TEZGAH TIME!",
        "GIRMO GAK OSSYI GACIRDIN! GIRMO!",
        "MODUN MOBIL SURUMU COKTAN CIKTI GECIYORRR!",
        "ZUMBAK GLAVYEYLE OYNAMA LAAAAAAAAAA",
        "@zorbik771.....",
    };
    /// Faded together with the text; optional.
    engine::Ref<engine::Graphic> backgroundImage;

    static void Reflect(engine::TypeBuilder<MenuTextFadeEffect>& t);

    void Awake() override;
    void OnEnable() override;

private:
    engine::Routine SyncFadeRoutine();
    void SetAlpha(float a);

    engine::Ref<engine::Text> label_;
    engine::RoutineHandle running_;
};

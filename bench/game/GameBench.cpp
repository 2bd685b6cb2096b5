// Cost of a headless frame of the play scene's controller, inventory and HUD behaviours.
#include "engine/app/Prefs.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "src/game/CursorControllerScript.h"
#include "src/game/GameControllerScript.h"
#include "src/game/PauseMenuScript.h"
#include "src/player/PlayerScript.h"

#include <benchmark/benchmark.h>
#include <vector>

using namespace engine;

namespace {

/// Holds the right mouse button every other frame, so that item use runs its aiming ray.
class ClickingInput : public InputSource {
public:
    // Counts polls from 1: the button is up on odd polls and down on even ones, so a fresh press
    // comes every second poll instead of one endless hold.
    int frame = 0;
    void Poll(InputFrame& f) override {
        f.mouse[1] = (++frame % 2) == 0;
        f.axes["Forward"] = 1;
    }
};

// Four seconds of mono sound at a constant low level: 44100 * 4 = 176400 samples.
std::shared_ptr<AudioClip> Tone(const char* name) {
    return AudioClip::Create(name, std::vector<float>(44100 * 4, 0.05f), 1, 44100);
}

// Builds the play scene by hand, linking the scripts to each other directly instead of loading a
// scene file. Input is given the address of a member and is shared by the whole program, so keep
// one Play alive at a time and do not copy or move it.
struct Play {
    Engine e;
    ClickingInput input;
    GameControllerScript* gc = nullptr;

    explicit Play(int extraSources) {
        Log::SetEcho(false);
        Input::SetSource(&input);
        GameObject* cam = e.CreateObject("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition({0, 4, 0});
        cam->AddComponent<Camera>();
        GameObject* p = e.CreateObject("Player");
        p->tag = "Player";
        p->transform().SetPosition({0, 4, 0});
        auto* cc = p->AddComponent<CharacterController>();
        auto* ps = p->AddComponent<PlayerScript>();
        ps->cc = cc;
        GameObject* menu = e.CreateObject("PauseMenu");
        GameObject* g = e.CreateObject("GameController");
        g->AddComponent<AudioSource>();
        auto* cursor = g->AddComponent<CursorControllerScript>();
        gc = g->AddComponent<GameControllerScript>();
        gc->cursorController = cursor;
        gc->camera = cam->GetComponent<Camera>();
        gc->player = ps;
        gc->playerTransform = &p->transform();
        gc->pauseMenu = menu;
        gc->warning = e.CreateObject("Warning");
        gc->reticle = e.CreateObject("Reticle");
        ps->gc = gc;
        menu->AddComponent<PauseMenuScript>()->gc = gc;
        // Switched off only after its script is attached and linked, and before the first step, so
        // play begins with the menu closed.
        menu->SetActive(false);
        // A machine to aim at, and the school's music sources.
        GameObject* machine = e.CreateObject("Wall");
        // The box is 1 deep and centred at z = 30, so its near face is 29.5 units along z from
        // where the camera and player start.
        machine->transform().SetPosition({0, 4, 30});
        machine->AddComponent<BoxCollider>()->size = {20, 10, 1};
        for (int i = 0; i < extraSources; ++i) {
            auto* s = e.CreateObject("Music")->AddComponent<AudioSource>();
            s->clip = Tone("music");
            s->loop = true;
        }
        gc->item = {Item::Quarter, Item::DoorSpray, Item::Scissors, Item::Key,
                    Item::Nothing}; // aimed items that find no target stay
        // Every link above must be set by now, as this step is the first to run the behaviours.
        e.Step(1.0 / 60);
    }
    // The destructor body runs before the members are destroyed, so Input lets go of the source
    // while it still exists.
    ~Play() { Input::SetSource(nullptr); }
};

// Four music sources plus the one on the controller's object make the five in the label.
void BM_PlaySceneFrame(benchmark::State& state) {
    Play play(4);
    for (auto _ : state) play.e.Step(1.0 / 60);
    state.SetLabel("controller, player, pause menu, 5 sources; target < 0.05 ms of behaviour time");
}
BENCHMARK(BM_PlaySceneFrame)->Unit(benchmark::kMicrosecond);

// Calls Update directly with no engine step in between, which leaves the other behaviours out of
// the figure.
void BM_ControllerUpdateAlone(benchmark::State& state) {
    Play play(4);
    for (auto _ : state) play.gc->Update();
}
BENCHMARK(BM_ControllerUpdateAlone)->Unit(benchmark::kMicrosecond);

// Each round pauses and then resumes, so the next one starts from a running game again.
void BM_PauseAndResumeWith50Sources(benchmark::State& state) {
    Play play(50);
    for (auto _ : state) {
        play.gc->PauseGame();
        play.gc->UnpauseGame();
    }
    state.SetLabel("every source on active objects held and resumed");
}
BENCHMARK(BM_PauseAndResumeWith50Sources)->Unit(benchmark::kMicrosecond);

// Collecting changes the controller's state, so each round needs a new scene. It is held by
// pointer so that reset can destroy it while the clock is stopped; left to the end of the scope,
// its destruction would be timed.
void BM_CollectNotebooksToTheFinale(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto play = std::make_unique<Play>(2);
        state.ResumeTiming();
        for (int i = 0; i < 16; ++i) play->gc->CollectNotebook();
        state.PauseTiming();
        play.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CollectNotebooksToTheFinale)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

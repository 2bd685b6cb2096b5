/*
 * Runs a real engine for a test, with its own temporary data folder, scripted input, captured log
 * and scenes that can be given in memory. The constructor points the engine's process-wide
 * settings (paths, log, screen, preferences, input) at this fixture before a scene is loaded, and
 * the destructor detaches the log, input and preferences again. Because these are shared, two
 * fixtures must not be alive at once. Time moves only when a test calls Step or StepSeconds, in
 * frames of fixed length.
 */
#include "Fixture.h"

#include "engine/app/Prefs.h"
#include "engine/core/Assets.h"
#include "engine/core/Paths.h"
#include "engine/core/Screen.h"
#include "engine/data/SceneFile.h"
#include "engine/data/SceneVariant.h"

#include <cstdlib>
#include <filesystem>

#ifndef VORTELAK_TEST_CONTENT
// Used when the build does not define the folder. It is relative, so the tests then depend on the
// directory they are started from.
#define VORTELAK_TEST_CONTENT "content"
#endif
#ifndef VORTELAK_TEST_ASSETS
#define VORTELAK_TEST_ASSETS "assets"
#endif

namespace vtest {
namespace {

// Scenes from memory first, then from content/scenes; a null document in memory hides the file.
class FixtureLoader : public engine::SceneLoader {
public:
    // The map is shared with the Fixture, so scenes added after the engine was set up are found
    // too.
    explicit FixtureLoader(std::shared_ptr<std::map<std::string, nlohmann::json>> mem)
        : mem_(std::move(mem)) {}
    bool Exists(const std::string& name) override {
        if (auto it = mem_->find(name); it != mem_->end()) return !it->second.is_null();
        return files_.Exists(name);
    }
    std::shared_ptr<const void> Prepare(const std::string& name) override {
        // Also handed to ExpandSceneVariant, so the scenes a variant refers to follow the same
        // memory-first rule. A scene in memory is copied, so replacing it later does not change a
        // document already prepared.
        auto read = [this](const std::string& n) -> std::shared_ptr<const nlohmann::json> {
            if (auto it = mem_->find(n); it != mem_->end())
                return it->second.is_null() ? nullptr : std::make_shared<nlohmann::json>(it->second);
            return engine::JsonSceneLoader::ReadScene(n);
        };
        auto doc = read(name);
        if (!doc) return nullptr;
        return engine::ExpandSceneVariant(std::move(doc), "scenes/" + name + ".json", read);
    }
    // The file loader can build both kinds, because Prepare returns a JSON document wherever it
    // came from. The type is hidden behind void, so Prepare must go on returning that.
    bool Build(const std::string& name, std::shared_ptr<const void> prepared, engine::Scene& scene) override {
        return files_.Build(name, std::move(prepared), scene);
    }

private:
    std::shared_ptr<std::map<std::string, nlohmann::json>> mem_;
    engine::JsonSceneLoader files_;
};

} // namespace

// The pointer's position stays, and so do movement and scrolling not yet polled.
void ScriptedInput::ReleaseAll() {
    keys_.clear();
    buttons_.clear();
    axes_.clear();
    mouse_[0] = mouse_[1] = mouse_[2] = false;
    touches_.clear();
}

void ScriptedInput::Poll(engine::InputFrame& f) {
    f.keys.insert(keys_.begin(), keys_.end());
    f.buttons.insert(buttons_.begin(), buttons_.end());
    for (auto& [k, v] : axes_) f.axes[k] = v;
    for (int i = 0; i < 3; ++i) f.mouse[i] = mouse_[i];
    f.mousePosition = mousePos_;
    f.mouseDelta = mouseDelta_;
    f.scroll = scroll_;
    f.touches = touches_;
    // Movement, scrolling and touches last for one poll, while keys, buttons, axes and mouse
    // buttons stay as set until changed. Without this reset a single scroll would repeat every
    // frame.
    mouseDelta_ = {0, 0};
    scroll_ = 0;
    touches_.clear();
}

Fixture::Fixture(const FixtureOptions& options) : options_(options) {
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "vortelak-test-XXXXXX").string();
    // mkdtemp writes the final name into the template itself, so it needs a writable string. It
    // returns null on failure, and dataDir_ then stays empty.
    if (char* d = ::mkdtemp(tmpl.data())) dataDir_ = d;
    engine::Paths::userData = dataDir_;
    engine::Paths::content = VORTELAK_TEST_CONTENT;
    engine::Paths::assets = VORTELAK_TEST_ASSETS;
    engine::Log::SetEcho(options_.echoLog);
    // Comes before the preferences and the engine are set up, so that what they log can be checked
    // too.
    engine::Log::SetCapture(&log_);
    engine::Screen::SetSize(options_.screenWidth, options_.screenHeight);
    // Drops what an earlier fixture in the same process left behind before this one's file is
    // opened.
    engine::Prefs::ResetForTests();
    engine::Prefs::Open(dataDir_ + "/prefs.json");
    // The asset list outlives the fixture, so the manifest is loaded by the first fixture only.
    // The marker is added even when there is no manifest, so later ones do not look again.
    if (!engine::Assets::Find("__fixture_loaded__")) {
        std::error_code ec;
        if (fs::exists(engine::Paths::assets + "/manifest.json", ec))
            engine::Assets::LoadManifest(engine::Paths::assets);
        engine::Assets::Add(engine::AssetInfo{"__fixture_loaded__", "marker", "", {}});
    }
    engine::EngineConfig config;
    config.seed = options_.seed;
    config.repeatable = options_.repeatable;
    engine_ = std::make_unique<engine::Engine>(config);
    memoryScenes_ = std::make_shared<std::map<std::string, nlohmann::json>>();
    engine_->SetSceneLoader(std::make_unique<FixtureLoader>(memoryScenes_));
    engine::Input::SetSource(&input_);
}

Fixture::~Fixture() {
    // The engine goes first, while the input source, log and preferences it may use during
    // teardown are still in place.
    engine_.reset();
    engine::Input::SetSource(nullptr);
    engine::Input::SetBinder(nullptr);
    engine::Log::SetCapture(nullptr);
    engine::Log::SetEcho(true);
    engine::Prefs::ResetForTests();
    std::error_code ec;
    // The error code keeps a failed removal from throwing out of the destructor.
    if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_, ec);
}

void Fixture::Step(int frames) {
    for (int i = 0; i < frames; ++i) engine_->Step(options_.frameTime);
}

void Fixture::StepSeconds(double seconds) {
    // Rounds up to whole frames: at 0.125 s a frame, 0.3 s is 2.4 frames and gives 3. The small
    // amount taken off keeps exact multiples exact, so 0.25 s gives 2 and not 3.
    const int frames = static_cast<int>(seconds / options_.frameTime + 1.0 - 1e-9);
    Step(frames);
}

bool Fixture::LoadScene(const std::string& name) {
    // A load that reports success but logs an error on the way counts as failed. Comparing the
    // counts leaves errors from before the call out of it.
    const int before = CountLog(engine::LogLevel::Error);
    if (!engine_->LoadSceneNow(name)) return false;
    return CountLog(engine::LogLevel::Error) == before;
}

void Fixture::AddScene(const std::string& name, nlohmann::json doc) {
    (*memoryScenes_)[name] = std::move(doc);
}

bool Fixture::HaveBuiltScene(const std::string& name) {
    return std::filesystem::exists(contentDir() + "/scenes/" + name + ".json") &&
           std::filesystem::exists(std::string(VORTELAK_TEST_ASSETS) + "/manifest.json");
}

engine::GameObject* Fixture::FindAny(const std::string& name) {
    // With several objects of the same name, the first one listed is returned.
    for (engine::GameObject* go : engine::AllObjects(true))
        if (go->name == name) return go;
    return nullptr;
}

bool Fixture::LogContains(const std::string& text) const {
    for (auto& l : log_)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

bool Fixture::LogContains(const std::string& text, engine::LogLevel level) const {
    for (auto& l : log_)
        if (l.level == level && l.text.find(text) != std::string::npos) return true;
    return false;
}

int Fixture::CountLog(engine::LogLevel level) const {
    int n = 0;
    for (auto& l : log_)
        if (l.level == level) ++n;
    return n;
}

std::string Fixture::contentDir() { return VORTELAK_TEST_CONTENT; }

} // namespace vtest

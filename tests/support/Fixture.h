#pragma once
// The headless scene fixture: an engine with a fixed frame time, a seeded random stream, scripted
// input behind the game's own input queries, captured log lines and a private data folder.
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"

#include <chrono>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace vtest {

/// Input that a test scripts: held keys and buttons stay until released; mouse movement, wheel
/// steps and touches given for "this frame" apply to the next frame only.
class ScriptedInput : public engine::InputSource {
public:
    void Hold(const std::string& key) { keys_.insert(key); }
    void Release(const std::string& key) { keys_.erase(key); }
    void HoldButton(const std::string& name) { buttons_.insert(name); }
    void ReleaseButton(const std::string& name) { buttons_.erase(name); }
    void SetAxis(const std::string& name, float v) { axes_[name] = v; }
    void SetMouseButton(int b, bool down) {
        if (b >= 0 && b < 3) mouse_[b] = down;
    }
    void SetMousePosition(engine::Vector2 p) { mousePos_ = p; }
    /// Mouse movement in pixels for the next frame.
    void MoveMouse(engine::Vector2 d) { mouseDelta_ += d; }
    /// Wheel steps for the next frame.
    void Scroll(float steps) { scroll_ += steps; }
    /// Touches for the next frame (phases as given).
    void SetTouches(std::vector<engine::Touch> t) { touches_ = std::move(t); }
    void ReleaseAll();

    void Poll(engine::InputFrame& f) override;

private:
    std::set<std::string> keys_, buttons_;
    std::map<std::string, float> axes_;
    bool mouse_[3] = {false, false, false};
    engine::Vector2 mousePos_{0, 0}, mouseDelta_{0, 0};
    float scroll_ = 0;
    std::vector<engine::Touch> touches_;
};

struct FixtureOptions {
    uint32_t seed = 1;
    double frameTime = 1.0 / 60.0;
    int screenWidth = 1280;
    int screenHeight = 720;
    bool echoLog = false; ///< also print log lines to standard error
    /// Background scene loads land on the next frame, so a seed repeats its run (EngineConfig).
    bool repeatable = true;
};

class Fixture {
public:
    explicit Fixture(const FixtureOptions& options = {});
    ~Fixture();
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    engine::Engine& engine() { return *engine_; }
    ScriptedInput& input() { return input_; }
    double frameTime() const { return options_.frameTime; }

    /// Runs `frames` frames of the fixed frame time.
    void Step(int frames = 1);
    /// Runs whole frames until at least `seconds` of real time have passed.
    void StepSeconds(double seconds);
    /// Runs frames until `pred` holds, pausing `pauseMs` of real time after each so that a scene read
    /// on a worker thread (a background load) can land; at most `maxFrames`. True if it held.
    template <class P> bool StepUntilLanded(P pred, int maxFrames, int pauseMs = 2) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        }
        return pred();
    }
    /// A scene file with no objects, for scenes a test only loads by name.
    static nlohmann::json EmptyScene() { return nlohmann::json{{"objects", nlohmann::json::array()}}; }
    /// A left click: the button down for one frame, then up for `framesAfter` frames.
    void Click(int framesAfter = 1) {
        input_.SetMouseButton(0, true);
        Step();
        input_.SetMouseButton(0, false);
        Step(framesAfter);
    }
    /// Runs frames until `pred` holds (checked after each frame) or `maxFrames` ran; true if it held.
    template <class P> bool StepUntil(P pred, int maxFrames = 10000) {
        for (int i = 0; i < maxFrames; ++i) {
            Step();
            if (pred()) return true;
        }
        return false;
    }

    /// Loads a scene from content/scenes now; false when it is missing or was built with errors.
    bool LoadScene(const std::string& name);
    /// Registers an in-memory scene (a scene file's JSON) under `name`, for LoadScene and the game.
    void AddScene(const std::string& name, nlohmann::json doc);
    /// Makes the scene `name` of content/scenes unknown to this fixture, as if it were missing.
    void HideScene(const std::string& name) { AddScene(name, nullptr); }

    engine::GameObject* Create(const std::string& name, engine::Transform* parent = nullptr) {
        return engine_->CreateObject(name, parent);
    }
    /// Active object by name or path.
    engine::GameObject* Find(const std::string& nameOrPath) { return engine::GameObject::Find(nameOrPath); }
    /// Any object (active or not) of the live scenes by name.
    engine::GameObject* FindAny(const std::string& name);

    const std::vector<engine::LogLine>& log() const { return log_; }
    /// True when a captured line contains `text` (at `level`, or any level when not given).
    bool LogContains(const std::string& text) const;
    bool LogContains(const std::string& text, engine::LogLevel level) const;
    int CountLog(engine::LogLevel level) const;
    void ClearLog() { log_.clear(); }

    /// The private data folder (preferences, caches), removed with the fixture.
    const std::string& dataDir() const { return dataDir_; }
    /// The repository's content folder.
    static std::string contentDir();
    /// True when content/scenes/NAME.json and the built assets are there, so a real scene can load.
    static bool HaveBuiltScene(const std::string& name);

private:
    FixtureOptions options_;
    std::string dataDir_;
    std::vector<engine::LogLine> log_;
    ScriptedInput input_;
    std::shared_ptr<std::map<std::string, nlohmann::json>> memoryScenes_;
    std::unique_ptr<engine::Engine> engine_;
};

} // namespace vtest

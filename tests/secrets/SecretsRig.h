#pragma once
// A play scene with a camera looking down +z from the origin, the pointer at the screen centre, and
// the scenes "Secret" and "MainMenu" to go to. The built-assets folder is moved into the test's own
// data folder, so that the note written beside it lands there too.
#include "support/Fixture.h"

#include "engine/core/Paths.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace secrettest {

/// The whole file as bytes; "" when it cannot be read.
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// The int stored under `key` in the preference file on disk; -1 when it is not there.
inline int SavedInt(const std::string& dataDir, const std::string& key) {
    const auto j = nlohmann::json::parse(ReadFile(dataDir + "/prefs.json"), nullptr, false);
    if (!j.is_object() || !j.contains("values") || !j["values"].contains(key)) return -1;
    const auto& v = j["values"][key];
    return v.contains("value") && v["value"].is_number_integer() ? v["value"].get<int>() : -1;
}

struct SecretsRig {
    vtest::Fixture f;
    std::string oldAssets = engine::Paths::assets;
    engine::GameObject* camera = nullptr;

    SecretsRig() {
        engine::Time::timeScale = 1;
        for (const char* s : {"Play", "Secret", "MainMenu"}) f.AddScene(s, vtest::Fixture::EmptyScene());
        EXPECT_TRUE(f.LoadScene("Play"));
        engine::Paths::assets = f.dataDir() + "/assets";
        std::filesystem::create_directories(engine::Paths::assets);
        camera = f.Create("Main Camera");
        camera->tag = "MainCamera";
        camera->AddComponent<engine::Camera>();
        f.input().SetMousePosition({640, 360});
    }
    ~SecretsRig() { engine::Paths::assets = oldAssets; }

    std::string SavePath() const { return f.dataDir() + "/boss_save.json"; }
    std::string NotePath() const { return f.dataDir() + "/BossFight_Bilgi.txt"; }

    /// A box of `size` at `pos`.
    engine::GameObject* Box(const std::string& name, engine::Vector3 pos, engine::Vector3 size,
                            bool trigger = false) {
        engine::GameObject* go = f.Create(name);
        go->transform().SetPosition(pos);
        auto* b = go->AddComponent<engine::BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        engine::Physics::SyncTransforms();
        return go;
    }
    /// Mouse button `b` down for one frame, then up for one.
    void Click(int b) {
        f.input().SetMouseButton(b, true);
        f.Step();
        f.input().SetMouseButton(b, false);
        f.Step();
    }
};

} // namespace secrettest

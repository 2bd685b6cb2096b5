/*
 * Gives navigation tests an engine, a folder for its user data and short helpers to build a scene.
 * A test places static boxes, calls Bake() to make the mesh and runs Frames() so that agents and
 * obstacles take effect. Obstacles may also be placed before the bake. The folder path is shared
 * through Paths::userData, so a test should keep one NavWorld alive at a time.
 */
#pragma once
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/BoxCollider.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace test {

/// A quiet engine whose user-data folder is a fresh temporary one.
struct NavWorld {
    engine::Engine e;
    std::string folder;
    NavWorld() {
        engine::Log::SetEcho(false);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The name comes from the running test, so different tests get different folders. Two
        // worlds in one test get the same folder, and the later constructor empties it.
        folder = (std::filesystem::temp_directory_path() /
                  ("vortelak_nav_" + std::string(info->test_suite_name()) + "_" + info->name()))
                     .string();
        // Clears what an interrupted run may have left behind, so a test starts without old data.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        engine::Paths::userData = folder;
    }
    ~NavWorld() {
        std::error_code ec;
        // The overload with an error code reports a failed removal through ec instead of throwing
        // out of the destructor.
        std::filesystem::remove_all(folder, ec);
    }
    engine::GameObject* Static(const std::string& name, engine::Vector3 pos, engine::Vector3 size) {
        engine::GameObject* go = e.CreateObject(name);
        go->isStatic = true;
        go->transform().SetPosition(pos);
        go->AddComponent<engine::BoxCollider>()->size = size;
        return go;
    }
    /// A 40 x 40 floor with its top at y = 0.
    void Floor() { Static("Floor", {0, -0.5f, 0}, {40, 1, 40}); }
    engine::NavMeshSystem& nav() { return *e.GetSystem<engine::NavMeshSystem>(); }
    bool Bake() { return nav().Build(e.activeScene()); }
    engine::NavMeshAgent* Agent(const std::string& name, engine::Vector3 pos, float speed = 5) {
        engine::GameObject* go = e.CreateObject(name);
        go->transform().SetPosition(pos);
        auto* a = go->AddComponent<engine::NavMeshAgent>();
        a->speed = speed;
        a->acceleration = 20;
        return a;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) e.Step(1.0 / 60);
    }
};

} // namespace test

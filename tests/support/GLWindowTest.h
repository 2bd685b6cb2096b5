#pragma once
// Window tests: a real window with the GL renderer and an engine drawing into it. Without a display
// the test is skipped; when Xvfb runs but no GL window opens it fails. Run the program through
// tests/support/run_with_display.sh, which starts Xvfb when there is no display.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Window.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class GLWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::RenderSettings::Reset();
        std::string error;
        engine::WindowConfig cfg;
        cfg.width = 640;
        cfg.height = 360;
        cfg.vsync = false;
        window = engine::Window::Create(cfg, error);
        if (!window) {
            if (std::getenv("VORTELAK_XVFB")) FAIL() << "Xvfb runs but no GL window opens: " << error;
            GTEST_SKIP() << "No display or OpenGL here (" << error
                         << "); run through tests/support/run_with_display.sh, which starts Xvfb.";
        }
        engine = std::make_unique<engine::Engine>();
        engine::InstallGLRenderer(*engine, *window);
        gl = engine->GetSystem<engine::GLRenderer>();
    }
    void TearDown() override {
        engine.reset(); // before the window: the renderer needs the context
        window.reset();
    }
    /// Runs one frame and reads what it drew into `pixels` (`w` × `h`, top row first).
    void Frame() {
        engine->Step(1.0 / 60);
        ASSERT_TRUE(gl->ReadPixels(pixels, w, h));
    }

    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Engine> engine;
    engine::GLRenderer* gl = nullptr;
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
};

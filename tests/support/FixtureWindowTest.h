#pragma once
// Window tests of whole scenes: a real window with the GL renderer and the scene fixture drawing
// into it, at the size the test asks for. Without a display the test is skipped; when Xvfb runs but
// no GL window opens it fails. Run the program through tests/support/run_with_display.sh.
#include "Fixture.h"
#include "engine/core/Time.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Window.h"
#include "engine/ui/RectTransform.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace vtest {

class FixtureWindowTest : public ::testing::Test {
protected:
    /// Opens a `w` × `h` window (no vsync) and a fixture with the same screen that draws into it;
    /// call first in SetUp, then return when HasFatalFailure() or IsSkipped().
    void OpenWindow(int w, int h) {
        std::string error;
        engine::WindowConfig cfg;
        cfg.width = w;
        cfg.height = h;
        cfg.vsync = false;
        window_ = engine::Window::Create(cfg, error);
        if (!window_) {
            if (std::getenv("VORTELAK_XVFB")) FAIL() << "Xvfb runs but no GL window opens: " << error;
            GTEST_SKIP() << "No display or OpenGL here (" << error << "); run through run_with_display.sh.";
        }
        FixtureOptions o;
        o.screenWidth = w;
        o.screenHeight = h;
        f_ = std::make_unique<Fixture>(o);
        engine::InstallGLRenderer(f_->engine(), *window_);
        gl_ = f_->engine().GetSystem<engine::GLRenderer>();
        engine::Time::timeScale = 1;
    }
    /// The window has to outlive the fixture: its renderer needs the GL context.
    void TearDown() override {
        f_.reset();
        window_.reset();
        engine::Time::timeScale = 1;
    }
    /// One frame, with a screenshot into `dir`/`shot`.png when `shot` is given; what it drew
    /// (`w` × `h`, top row first) into `rgba`.
    void StepAndRead(std::vector<uint8_t>& rgba, int& w, int& h, const std::string& dir = "",
                     const std::string& shot = "") {
        if (!shot.empty()) window_->RequestScreenshot(dir + "/" + shot + ".png");
        f_->Step();
        EXPECT_TRUE(gl_->ReadPixels(rgba, w, h));
    }

    /// The middle of `go`'s rectangle in screen pixels (origin bottom-left); (0, 0) without one.
    static engine::Vector2 Centre(engine::GameObject* go) {
        auto* rt = go ? go->GetComponent<engine::RectTransform>() : nullptr;
        if (!rt) return {0, 0};
        const auto c = rt->GetWorldCorners();
        return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    }
    /// The same for the object (active or not) of that name; a test failure when there is none.
    engine::Vector2 Centre(const std::string& name) {
        engine::GameObject* go = f_->FindAny(name);
        EXPECT_NE(go, nullptr) << name;
        return Centre(go);
    }

    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<Fixture> f_;
    engine::GLRenderer* gl_ = nullptr;
};

} // namespace vtest

#pragma once
// A window test on the real main menu: the window, the options already chosen once (so the menu does
// not open on them), the menu loaded and its logo overlay played out. Frames go to VORTELAK_SHOTS_DIR.
#include "FixtureWindowTest.h"
#include "engine/app/Prefs.h"
#include "src/common/PrefKeys.h"
#include "support/Fixture.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace vtest {

class MenuWindowTest : public FixtureWindowTest {
protected:
    static constexpr const char* kShots = VORTELAK_SHOTS_DIR;

    /// Opens a `w` × `h` window on the main menu; `beforeLoad` runs just before the menu loads (to set
    /// preferences or the language). Call first in SetUp, then return when HasFatalFailure() or
    /// IsSkipped().
    void OpenMenu(int w, int h, const std::function<void()>& beforeLoad = {}) {
        if (!Fixture::HaveBuiltScene("MainMenu")) GTEST_SKIP() << "built assets missing";
        OpenWindow(w, h);
        if (HasFatalFailure() || IsSkipped()) return;
        std::filesystem::create_directories(kShots);
        engine::Prefs::SetInt(PrefKeys::OptionsSet, 1);
        if (beforeLoad) beforeLoad();
        ASSERT_TRUE(f_->LoadScene("MainMenu"));
        f_->StepSeconds(4.1); // the logo overlay
    }
};

} // namespace vtest

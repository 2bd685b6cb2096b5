// A caption on screen in the real school, in a real window: a voice line of the teacher played on
// one of the scene's own sources shows at the bottom of the screen in the teacher's colour, then
// goes when it has played. The frames go to build/screens/ for a look.
#include "FixtureWindowTest.h"
#include "engine/app/Prefs.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/common/PrefKeys.h"
#include "src/lang/CaptionDisplay.h"
#include "src/lang/CaptionTable.h"
#include "src/lang/Strings.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

using namespace engine;

namespace {

constexpr int kW = 1280, kH = 720;

class CaptionWindow : public vtest::FixtureWindowTest {
protected:
    void SetUp() override {
        if (!vtest::Fixture::HaveBuiltScene("School")) GTEST_SKIP() << "built assets missing";
        OpenWindow(kW, kH);
        if (HasFatalFailure() || IsSkipped()) return;
        std::filesystem::create_directories(VORTELAK_SHOTS_DIR);
        Prefs::SetString(PrefKeys::Language, "en");
        ASSERT_TRUE(f_->LoadScene("School"));
        f_->StepSeconds(0.5);
    }
    void Grab(const std::string& shot) { StepAndRead(rgba_, w_, h_, VORTELAK_SHOTS_DIR, shot); }
    /// Pixels inside the caption label's rectangle within `tolerance` of `c`.
    int PixelsOf(GameObject* label, const Color& c, int tolerance = 70) {
        const auto r = label->GetComponent<RectTransform>()->GetWorldCorners();
        int n = 0;
        for (int y = std::max(0, static_cast<int>(r[0].y)); y < std::min(kH, static_cast<int>(r[2].y)); ++y)
            for (int x = std::max(0, static_cast<int>(r[0].x)); x < std::min(kW, static_cast<int>(r[2].x));
                 ++x) {
                const uint8_t* p = &rgba_[(static_cast<size_t>(kH - 1 - y) * w_ + x) * 4];
                int d = 0;
                for (int k = 0; k < 3; ++k) d += std::abs(p[k] - static_cast<int>(std::lround(255 * c[k])));
                if (d < tolerance) ++n;
            }
        return n;
    }
    std::vector<uint8_t> rgba_;
    int w_ = 0, h_ = 0;
};

} // namespace

TEST_F(CaptionWindow, TheTeachersLineShowsAtTheBottomInHisColourWhileItPlays) {
    GameObject* label = f_->FindAny("Captions");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->GetComponent<CaptionDisplay>(), nullptr);
    const auto corners = label->GetComponent<RectTransform>()->GetWorldCorners();
    EXPECT_LT(corners[2].y, kH / 2.0f) << "the captions sit in the lower half";

    // Whatever the scene started on its own has played out.
    f_->StepUntil([&] { return label->GetComponent<CaptionDisplay>()->ShownClips().empty(); }, 60 * 30);
    Grab("school_no_caption");
    const Color green = CaptionTable::Shared().Find("aud_Prize")->color;
    const int before = PixelsOf(label, green);

    GameObject* tutor = f_->FindAny("Morvo Tutor 2");
    ASSERT_NE(tutor, nullptr);
    auto clip = Assets::Load<AudioClip>("aud_Prize");
    ASSERT_TRUE(clip && clip->length() > 1.0f);
    tutor->GetComponent<AudioSource>()->PlayOneShot(clip);
    f_->Step();
    Text* text = label->GetComponent<Text>();
    EXPECT_NE(text->text.find("Morvo:"), std::string::npos) << text->text;
    EXPECT_NE(text->text.find("Well done!"), std::string::npos) << text->text;
    Grab("school_caption");
    EXPECT_GT(PixelsOf(label, green), before + 150) << "the line is drawn in the teacher's colour";

    f_->StepSeconds(clip->length() + 0.3);
    Grab("school_caption_gone");
    EXPECT_TRUE(text->text.empty() || text->text.find("Well done!") == std::string::npos) << text->text;
}

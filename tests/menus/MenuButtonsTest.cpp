// The small menu buttons and relays: the link button and its safe opener, the click sound, the page
// buttons, the back key, restart, quit, the desktop menu pick, the underline, the enable event and the
// test mover, on the headless fixture.
#include "engine/app/LinkOpener.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "src/menus/BackButtonScript.h"
#include "src/menus/BasicButtonScript.h"
#include "src/menus/ButtonSoundManager.h"
#include "src/menus/ExitButtonScript.h"
#include "src/menus/LinkButton.h"
#include "src/menus/MenuController.h"
#include "src/menus/MoveTest.h"
#include "src/menus/OnAwakeTrigger.h"
#include "src/menus/PlatformSpecificMenu.h"
#include "src/menus/RestartButton.h"
#include "src/menus/TextUnderliner.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

/// Catches the links handed to the system opener for the test's lifetime.
struct CapturedLinks {
    // The links in the order they were opened.
    std::vector<std::string> urls;
    CapturedLinks() {
        // The lambda captures this object, so it must not stay installed after the object is gone.
        // Returning true reports the link as opened without starting a browser.
        LinkOpener::SetOpenerForTests([this](const std::string& url) {
            urls.push_back(url);
            return true;
        });
    }
    // Runs before the urls member is destroyed, so the opener never writes to a dead list.
    ~CapturedLinks() { LinkOpener::SetOpenerForTests({}); }
};

} // namespace

// Goes through a real button press, which covers the hook-up between the two components as well as
// the opening itself.
TEST(LinkButton, AClickLogsResetsTheTimeScaleAndOpensTheLink) {
    vtest::Fixture f;
    CapturedLinks links;
    GameObject* go = f.Create("YouTube");
    auto* button = go->AddComponent<Button>();
    auto* link = go->AddComponent<LinkButton>();
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // check.
    EXPECT_EQ(link->youtubeUrl.rfind("https://", 0), 0u) << "the default is a web address";
    link->youtubeUrl = "https://www.youtube.com/watch?v=abc_DEF-123";
    // The link button looks for its Button during the first step, so a press before it would reach
    // nothing.
    f.Step();
    // A time scale of 0 stands for a paused game; the click has to bring it back to 1.
    Time::timeScale = 0;
    button->Press();
    EXPECT_TRUE(
        f.LogContains("KESİN ÇALIŞTI - Link: https://www.youtube.com/watch?v=abc_DEF-123", LogLevel::Info));
    EXPECT_FLOAT_EQ(Time::timeScale, 1);
    ASSERT_EQ(links.urls.size(), 1u);
    EXPECT_EQ(links.urls[0], "https://www.youtube.com/watch?v=abc_DEF-123");
}

TEST(LinkButton, AnEmptyLinkOnlyLogsAndResetsTheTimeScale) {
    vtest::Fixture f;
    CapturedLinks links;
    GameObject* go = f.Create("YouTube");
    go->AddComponent<Button>();
    auto* link = go->AddComponent<LinkButton>();
    link->youtubeUrl = "";
    f.Step();
    Time::timeScale = 0;
    // Called directly, as only the handling of the link matters here and not the button.
    link->OpenYouTubeLink();
    EXPECT_TRUE(f.LogContains("KESİN ÇALIŞTI - Link: ", LogLevel::Info));
    EXPECT_FLOAT_EQ(Time::timeScale, 1);
    EXPECT_TRUE(links.urls.empty());
    // An empty link is passed over quietly, unlike a refused one, which the next test expects to
    // warn.
    EXPECT_EQ(f.CountLog(LogLevel::Warning), 0);
}

// One object serves both cases: it has no Button, and its link has a scheme that the opener turns
// down.
TEST(LinkButton, AnUnsafeLinkIsRefusedAndABareObjectReportsTheMissingButton) {
    vtest::Fixture f;
    CapturedLinks links;
    GameObject* go = f.Create("YouTube");
    auto* link = go->AddComponent<LinkButton>();
    link->youtubeUrl = "javascript:alert(1)";
    f.Step();
    EXPECT_TRUE(f.LogContains("Bu objenin üzerinde Button bileşeni yok!", LogLevel::Error));
    // The missing button is only reported; the method itself can still be called and goes as far
    // as the link check.
    link->OpenYouTubeLink();
    // The refusal comes before the installed opener is reached, so nothing is captured.
    EXPECT_TRUE(links.urls.empty());
    EXPECT_TRUE(f.LogContains("only plain http and https links", LogLevel::Warning));
}

TEST(ButtonSoundManager, EveryClickPlaysTheClipOnceAsAPlainInterfaceSound) {
    vtest::Fixture f;
    GameObject* go = f.Create("Options Button");
    auto* button = go->AddComponent<Button>();
    auto* source = go->AddComponent<AudioSource>();
    // Set to fully spatial first, so that the 0 expected below can only come from the sound
    // manager.
    source->spatialBlend = 1;
    auto* sound = go->AddComponent<ButtonSoundManager>();
    // 800 samples on one channel at 8000 per second last 0.1 s, so the clip is still playing when
    // it is checked right after the press.
    sound->clickSound = AudioClip::Create("click", std::vector<float>(800, 0.1f), 1, 8000);
    // Checked before any step: the source must be set up as soon as the component is added, or it
    // could play by itself on the first frame.
    EXPECT_FALSE(source->playOnAwake);
    EXPECT_FLOAT_EQ(source->spatialBlend, 0);
    f.Step();
    EXPECT_FALSE(source->isPlaying());
    button->Press();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(f.CountLog(LogLevel::Warning), 0);
}

TEST(ButtonSoundManager, AMissingClipOrSourceWarns) {
    // Each pass lacks exactly one part: the first has a clip but no source, the second a source
    // but no clip. Both must end in the same warning.
    for (bool withSource : {false, true}) {
        SCOPED_TRACE(withSource);
        vtest::Fixture f;
        GameObject* go = f.Create("Button");
        auto* button = go->AddComponent<Button>();
        if (withSource) go->AddComponent<AudioSource>();
        auto* sound = go->AddComponent<ButtonSoundManager>();
        if (!withSource)
            sound->clickSound = AudioClip::Create("click", std::vector<float>(80, 0.1f), 1, 8000);
        f.Step();
        button->Press();
        EXPECT_TRUE(f.LogContains("Click Sound veya AudioSource atanmamış!", LogLevel::Warning));
    }
}

TEST(PageButtons, OpenCloseAndSwitchPages) {
    vtest::Fixture f;
    GameObject* main = f.Create("Main Page");
    GameObject* options = f.Create("Options Page");
    options->SetActive(false);
    GameObject* open = f.Create("Options Button", &main->transform());
    auto* openButton = open->AddComponent<Button>();
    // Two scripts share this button. One shows its screen and the other hides its own, so a single
    // press swaps the pages.
    open->AddComponent<BasicButtonScript>()->screen = options;
    open->AddComponent<BackButtonScript>()->screen = main;
    // This button lives on the hidden options page, so its scripts can't start until that page is
    // shown.
    GameObject* close = f.Create("Close", &options->transform());
    auto* closeButton = close->AddComponent<Button>();
    close->AddComponent<BackButtonScript>()->screen = options;
    f.Step();
    openButton->Press();
    EXPECT_TRUE(options->activeSelf());
    EXPECT_FALSE(main->activeSelf());
    // Gives the scripts on the newly shown page a frame to start and attach to their button; the
    // press below depends on it.
    f.Step();
    closeButton->Press();
    // The close button only hides its page. The main page stays hidden too, because nothing here
    // shows it again.
    EXPECT_FALSE(options->activeSelf());
    // A page button without a Button says so instead of failing.
    f.Create("No Button")->AddComponent<BasicButtonScript>()->screen = options;
    f.Step();
    EXPECT_TRUE(f.LogContains("no Button on this object", LogLevel::Warning));
}

namespace {
/// Records what a page hands to the selection keeper.
class FakeKeeper : public MenuSelectionLink {
public:
    // Besides recording the arguments it selects the first one, so that the test can follow the
    // selection through the EventSystem.
    void SwitchMenu(Selectable* pc, Selectable* first, Selectable* other) override {
        ++calls;
        dummyPC = pc;
        firstButton = first;
        dummyElse = other;
        if (pc) pc->Select();
    }
    // Counts the hand-overs, which tells a second opening from the first when the buttons are the
    // same.
    int calls = 0;
    Selectable *dummyPC = nullptr, *firstButton = nullptr, *dummyElse = nullptr;
};
} // namespace

TEST(MenuController, OpeningHandsTheButtonsOverAndCancelGoesBack) {
    vtest::Fixture f;
    auto* keeper = f.Create("UI")->AddComponent<FakeKeeper>();
    GameObject* main = f.Create("Main Page");
    GameObject* page = f.Create("Options Page");
    // The page is hidden while it is wired up. On an active page the controller would be enabled
    // as it was added, before its fields were set.
    page->SetActive(false);
    auto* dummy = f.Create("Dummy", &page->transform())->AddComponent<Button>();
    auto* first = f.Create("First", &page->transform())->AddComponent<Button>();
    auto* controller = page->AddComponent<MenuController>();
    controller->uiController = keeper;
    controller->dummyButtonPC = dummy;
    controller->firstButton = first;
    controller->back = main;
    main->SetActive(false);
    page->SetActive(true);
    // No step lies between showing the page and this check, so the hand-over happens during
    // SetActive itself.
    EXPECT_EQ(keeper->calls, 1);
    EXPECT_EQ(keeper->dummyPC, dummy);
    EXPECT_EQ(keeper->firstButton, first);
    // The controller's third button was never set and arrives as null.
    EXPECT_EQ(keeper->dummyElse, nullptr);
    EXPECT_EQ(EventSystem::selected(), &dummy->gameObject());
    f.Step(3);
    EXPECT_TRUE(page->activeSelf()) << "no Cancel, no change";
    f.input().HoldButton("Cancel");
    f.Step();
    f.input().ReleaseButton("Cancel");
    EXPECT_TRUE(main->activeSelf());
    EXPECT_FALSE(page->activeSelf());
    // Opening again hands the buttons over again.
    page->SetActive(true);
    // The hand-over belongs to each enabling and not to the first start, so the count goes from 1
    // to 2.
    EXPECT_EQ(keeper->calls, 2);
}

// Covers the two optional fields: with no keeper the controller selects the dummy itself, and with
// no page to go back to Cancel must not close the only one open.
TEST(MenuController, WithoutAKeeperItParksTheSelectionItselfAndWithoutBackCancelStays) {
    vtest::Fixture f;
    GameObject* page = f.Create("Page");
    page->SetActive(false);
    auto* dummy = f.Create("Dummy", &page->transform())->AddComponent<Button>();
    page->AddComponent<MenuController>()->dummyButtonPC = dummy;
    page->SetActive(true);
    EXPECT_EQ(EventSystem::selected(), &dummy->gameObject());
    f.input().HoldButton("Cancel");
    f.Step(2);
    EXPECT_TRUE(page->activeSelf());
}

TEST(RestartButton, ReloadsTheActiveSceneAtTimeScaleOne) {
    vtest::Fixture f;
    // A scene has to be registered under its name before it can be loaded, and the restart loads
    // it by that same name.
    f.AddScene("Level", vtest::Fixture::EmptyScene());
    ASSERT_TRUE(f.LoadScene("Level"));
    // Made at run time and not part of the scene, so a rebuilt scene can't contain it. The pointer
    // must not be used after the reload.
    GameObject* marker = f.Create("Marker");
    auto* restart = f.Create("Restart")->AddComponent<RestartButton>();
    Time::timeScale = 0;
    restart->RestartCurrentScene();
    EXPECT_FLOAT_EQ(Time::timeScale, 1);
    // The time scale changes at once, but the reload needs frames to take effect.
    f.Step(2);
    EXPECT_EQ(ActiveSceneName(), "Level");
    EXPECT_EQ(f.Find("Marker"), nullptr) << "the scene was built again";
    (void)marker;
}

TEST(ExitButtonScript, QuitsTheApplication) {
    vtest::Fixture f;
    auto* exit = f.Create("Quit")->AddComponent<ExitButtonScript>();
    // Shows that the request below comes from the button. ExitGame only raises a flag on the
    // engine, so the test process keeps running.
    EXPECT_FALSE(f.engine().quitRequested());
    exit->ExitGame();
    EXPECT_TRUE(f.engine().quitRequested());
}

TEST(PlatformSpecificMenu, ShowsTheDesktopMenuAndLeavesTheMobileOne) {
    // Both starting states are tried, since a script that forced the mobile menu on or off would
    // still pass one of them.
    for (bool mobileShown : {false, true}) {
        vtest::Fixture f;
        GameObject* pc = f.Create("PC Menu");
        GameObject* mobile = f.Create("Mobile Menu");
        pc->SetActive(false);
        mobile->SetActive(mobileShown);
        auto* pick = f.Create("Menu")->AddComponent<PlatformSpecificMenu>();
        pick->pC = pc;
        pick->mobile = mobile;
        f.Step();
        EXPECT_TRUE(pc->activeSelf());
        EXPECT_EQ(mobile->activeSelf(), mobileShown);
    }
}

TEST(TextUnderliner, UnderlinesAndBackToNormal) {
    vtest::Fixture f;
    GameObject* go = f.Create("Label");
    auto* text = go->AddComponent<Text>();
    // Starts as bold to show that underlining replaces the style and that undoing it gives Normal,
    // not the bold it began with.
    text->fontStyle = FontStyle::Bold;
    auto* u = go->AddComponent<TextUnderliner>();
    f.Step();
    u->Underline();
    EXPECT_EQ(text->fontStyle, FontStyle::Underline);
    u->Ununderline();
    EXPECT_EQ(text->fontStyle, FontStyle::Normal);
}

TEST(OnAwakeTrigger, FiresEachTimeItIsEnabled) {
    vtest::Fixture f;
    GameObject* go = f.Create("Page");
    go->SetActive(false);
    // Added while the object is inactive, so the listener below is in place before the first
    // enabling.
    auto* trigger = go->AddComponent<OnAwakeTrigger>();
    int fired = 0;
    trigger->OnEnableEvent.AddListener([&] { ++fired; });
    go->SetActive(true);
    EXPECT_EQ(fired, 1);
    f.Step(3);
    // Frames passing while it stays enabled add nothing.
    EXPECT_EQ(fired, 1);
    go->SetActive(false);
    go->SetActive(true);
    trigger->SetEnabled(false);
    trigger->SetEnabled(true);
    // One from the first showing, one from hiding and showing the object, and one from switching
    // the component off and on. Switching off never counts.
    EXPECT_EQ(fired, 3);
}

TEST(MoveTest, MovesAlongWorldXByATenthEachFrame) {
    vtest::Fixture f;
    GameObject* parent = f.Create("Turned");
    // The parent is turned a quarter around y, so the child's own x axis lies along world z. A
    // move in local space would change z and fail below.
    parent->transform().SetEulerAngles({0, 90, 0});
    GameObject* go = f.Create("Mover", &parent->transform());
    go->transform().SetPosition({1, 2, 3});
    go->AddComponent<MoveTest>();
    f.Step(10);
    const Vector3 p = go->transform().position();
    // Ten frames of 0.1 add 1 to the starting x of 1.
    EXPECT_NEAR(p.x, 2, 1e-4f);
    EXPECT_NEAR(p.y, 2, 1e-4f);
    EXPECT_NEAR(p.z, 3, 1e-4f);
}

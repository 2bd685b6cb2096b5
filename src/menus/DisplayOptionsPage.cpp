/*
 * Steps the display settings one value per press and shows the result. The display steps share one
 * path: take the engine's present state as a DisplayChoice, change one field, and pass the whole
 * to Commit, which stores, applies, saves and redraws. Interface size stands apart, as it lives in
 * the preferences alone and not in DisplayChoice. The labels are read back from the engine and the
 * store each time, so the page keeps no copy that could go stale.
 */
#include "src/menus/DisplayOptionsPage.h"

#include "engine/app/App.h"
#include "engine/app/Prefs.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "src/common/PrefKeys.h"
#include "src/lang/Strings.h"
#include "src/menus/DisplaySettings.h"

#include <algorithm>

using namespace engine;

namespace {
constexpr int kUiSizes = 5;
// The Options page's words for the same sizes.
const char* const kUiSizeKeys[kUiSizes] = {"options.sizeAuto", "options.sizeXL", "options.sizeLarge",
                                           "options.medium", "options.sizeSmall"};

// A stored number outside 0 to 4 counts as 0 (automatic), which keeps the index into kUiSizeKeys
// within bounds.
int StoredUiSize() {
    const int s = Prefs::GetInt(PrefKeys::UiSize, 0);
    return s >= 0 && s < kUiSizes ? s : 0;
}
} // namespace

void DisplayOptionsPage::Reflect(TypeBuilder<DisplayOptionsPage>& t) {
    VORTELAK_FIELDS(t, modeText, sizeText, capText, renderText, scaleText, vsyncToggle);
    VORTELAK_METHODS(t, NextMode, NextSize, NextCap, NextRenderScale, NextScale);
}

void DisplayOptionsPage::Start() {
    if (vsyncToggle) vsyncToggle->onValueChanged.AddListener(*this, [this](bool on) { SetVSync(on); });
    ShowValues();
}

void DisplayOptionsPage::OnEnable() { ShowValues(); }

void DisplayOptionsPage::Update() { ShowValues(); }

std::vector<Resolution> DisplayOptionsPage::SizeChoices() {
    std::vector<Resolution> sizes = App::displaySizes;
    const Resolution now = App::currentWindowSize;
    // A window dragged to an unlisted size joins the list, so NextSize can step on from it instead
    // of starting over at the largest. A size of zero is not added.
    if (now.width > 0 && now.height > 0 && !Offers(sizes, now)) sizes.push_back(now);
    std::sort(sizes.begin(), sizes.end(), [](Resolution a, Resolution b) {
        // By area, then by width: 1280 × 720 and 1024 × 900 both cover 921600 pixels, so the wider
        // one comes first.
        return a.width * a.height != b.width * b.height ? a.width * a.height > b.width * b.height
                                                        : a.width > b.width;
    });
    return sizes;
}

// Showing comes last because ShowValues reads the engine's values, which ApplyDisplay has just
// set.
void DisplayOptionsPage::Commit(const DisplayChoice& c) {
    StoreDisplay(c);
    ApplyDisplay(c);
    Prefs::Save();
    ShowValues();
}

void DisplayOptionsPage::NextMode() {
    DisplayChoice c = CurrentDisplay();
    // The modes are numbered 0 to 2, so the remainder takes 2 back to 0.
    c.mode = static_cast<WindowMode>((static_cast<int>(c.mode) + 1) % 3);
    Commit(c);
}

void DisplayOptionsPage::NextSize() {
    const std::vector<Resolution> sizes = SizeChoices();
    if (sizes.empty()) return; // headless: nothing to pick from
    DisplayChoice c = CurrentDisplay();
    c.size = NextChoice(sizes, c.size);
    Commit(c);
}

void DisplayOptionsPage::NextCap() {
    DisplayChoice c = CurrentDisplay();
    c.frameCap = NextChoice(kFrameCaps, c.frameCap);
    Commit(c);
}

void DisplayOptionsPage::NextRenderScale() {
    DisplayChoice c = CurrentDisplay();
    c.renderScale = NextChoice(kRenderScales, c.renderScale);
    Commit(c);
}

void DisplayOptionsPage::NextScale() {
    Prefs::SetInt(PrefKeys::UiSize, (StoredUiSize() + 1) % kUiSizes);
    Prefs::Save();
    ShowValues();
}

void DisplayOptionsPage::SetVSync(bool on) {
    DisplayChoice c = CurrentDisplay();
    c.vsync = on;
    Commit(c);
}

void DisplayOptionsPage::ShowValues() {
    const DisplayChoice c = CurrentDisplay();
    if (modeText) modeText->text = WindowModeName(c.mode);
    if (sizeText) sizeText->text = ResolutionName(c.size);
    if (capText) capText->text = FrameCapName(c.frameCap);
    if (renderText) renderText->text = RenderScaleName(c.renderScale);
    if (scaleText) scaleText->text = Strings::Get(kUiSizeKeys[StoredUiSize()]);
    // Set without notifying, since this runs every frame: a notification would reach SetVSync and
    // commit a change the player did not make.
    if (vsyncToggle && vsyncToggle->isOn() != c.vsync) vsyncToggle->SetIsOnWithoutNotify(c.vsync);
}

VORTELAK_COMPONENT(DisplayOptionsPage);

/*
 * Steps an index through a fixed list of style strings and writes the entry it lands on to the
 * preferences. Start(), NextStyle() and PrevStyle() each settle the index and then call Save(),
 * the one place that stores and flushes. Switching the panels is separate and touches neither the
 * index nor the store.
 */
#include "src/menus/StyleSelectController.h"

#include "engine/app/Prefs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "src/common/Modes.h"
#include "src/common/PrefKeys.h"

using namespace engine;

// The list is const, so it has to be filled in the initializer list.
StyleSelectController::StyleSelectController() : availableStyles{Styles::Normal, Styles::Glitch} {}

void StyleSelectController::Reflect(TypeBuilder<StyleSelectController>& t) {
    VORTELAK_FIELDS(t, styleSelectPanel, styleSelect2Panel, currentIndex);
    VORTELAK_METHODS(t, NextStyle, PrevStyle, BackToStyleSelect1);
}

void StyleSelectController::Start() {
    const std::string stored = Prefs::GetString(PrefKeys::CurrentStyle, Styles::Normal);
    // Discards an index set in the scene; the stored style alone decides where the carousel
    // starts.
    currentIndex = 0;
    for (size_t i = 0; i < availableStyles.size(); ++i)
        if (availableStyles[i] == stored) {
            currentIndex = static_cast<int>(i);
            break;
        }
    Save();
}

void StyleSelectController::NextStyle() {
    ++currentIndex;
    if (currentIndex >= static_cast<int>(availableStyles.size())) currentIndex = 0;
    Save();
}

void StyleSelectController::PrevStyle() {
    --currentIndex;
    // With two entries, stepping back from 0 gives -1, which becomes 1.
    if (currentIndex < 0) currentIndex = static_cast<int>(availableStyles.size()) - 1;
    Save();
}

void StyleSelectController::BackToStyleSelect1() {
    if (styleSelect2Panel) styleSelect2Panel->SetActive(false);
    if (styleSelectPanel) styleSelectPanel->SetActive(true);
}

void StyleSelectController::Save() {
    // A scene value out of range would index past the list.
    if (currentIndex < 0 || currentIndex >= static_cast<int>(availableStyles.size())) currentIndex = 0;
    Prefs::SetString(PrefKeys::CurrentStyle, availableStyles[static_cast<size_t>(currentIndex)]);
    Prefs::Save();
}

VORTELAK_COMPONENT(StyleSelectController);

#pragma once
// The interface size and height pages of the options: two exclusive groups of toggles stored as
// "UiSize" (0 automatic, 1 extra large, 2 large, 3 medium, 4 small) and "UiHeight" (0 low, 1 medium,
// 2 high). UpdateState() is bound to the toggles' changes, RestoreState() to the page's opening.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

#include <array>

namespace engine {
class Toggle;
}

class UiSettings : public engine::Behaviour {
public:
    engine::Ref<engine::Toggle> sAuto, sXLarge, sLarge, sMed, sSmall;
    engine::Ref<engine::Toggle> hLow, hMed, hHigh;
    /// The values last read by RestoreState().
    int size = 0;
    int height = 0;

    static void Reflect(engine::TypeBuilder<UiSettings>& t);

    /// Stores the number of the first size toggle that is on, then of the first height toggle that is
    /// on; a group with none on leaves its key as it is.
    void UpdateState();
    /// Reads both keys (0 when missing) and turns on the toggle of each number; out-of-range numbers
    /// turn on none. Other toggles are left to their exclusive group.
    void RestoreState();

private:
    std::array<engine::Toggle*, 5> SizeToggles() const;
    std::array<engine::Toggle*, 3> HeightToggles() const;
};

#pragma once
// The interface classes the game's labels, pictures and rectangles use. The interface module may be
// left out of a development build; then these steps have nothing to draw on and are skipped.
#if GAME_HAS_UI
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#endif

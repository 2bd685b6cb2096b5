#pragma once
// The interface classes the game's labels, pictures and rectangles use.
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

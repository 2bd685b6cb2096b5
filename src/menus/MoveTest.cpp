/*
 * Shifts its object by a fixed step per Update(), unscaled by frame time, so 60 frames add up to
 * about 6 units.
 */
#include "src/menus/MoveTest.h"

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

using namespace engine;

void MoveTest::Update() { transform().Translate(Vector3(kStep, 0, 0), Space::World); }

VORTELAK_COMPONENT(MoveTest);

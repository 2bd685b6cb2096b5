// Makes the "TileMap" generator available to every scene file as soon as the library is linked.
#include "src/levels/LevelBuilder.h"

namespace {
const bool kTileMapRegistered = [] {
    RegisterTileMapGenerator();
    return true;
}();
} // namespace

/*
 * Finds the picture in two lookups, selected slot to item id and item id to texture, and falls
 * back to one picture as soon as either lookup fails. Nothing is kept between frames, so a change
 * in the inventory shows at the next Update.
 */
#include "src/world/ItemImageScript.h"

#include "engine/core/Reflection.h"
#include "engine/ui/Graphic.h"
#include "src/game/GameControllerScript.h"

using namespace engine;

void ItemImageScript::Reflect(TypeBuilder<ItemImageScript>& t) {
    VORTELAK_REQUIRED_FIELDS(t, sprite, noItemSprite, blankSprite);
    VORTELAK_FIELDS(t, gs);
}

std::shared_ptr<Texture> ItemImageScript::Chosen() const {
    if (!gs) return noItemSprite;
    const int slot = gs->itemSelected;
    // A selection that scene data or a bad save put outside the slots shows nothing selected.
    if (slot < 0 || slot >= GameControllerScript::kSlots) return noItemSprite;
    const int id = static_cast<int>(gs->item[static_cast<size_t>(slot)]);
    if (id < 0 || id >= static_cast<int>(gs->itemTextures.size())) return noItemSprite;
    const std::shared_ptr<Texture>& candidate = gs->itemTextures[static_cast<size_t>(id)];
    // Compares pointers, so only the very texture object held in blankSprite counts as empty, not
    // another with the same pixels.
    if (!candidate || candidate == blankSprite) return noItemSprite;
    return candidate;
}

void ItemImageScript::Update() {
    if (sprite) sprite->texture = Chosen();
}

VORTELAK_COMPONENT(ItemImageScript);

#pragma once
// Tags, layers and object names that behaviours compare across folders.

/// Object tags.
namespace Tags {
inline constexpr const char* Player = "Player";
inline constexpr const char* NPC = "NPC";
inline constexpr const char* Notebook = "Notebook";
/// The hand looks for this spelling; which of the two notebooks carry is scene data.
inline constexpr const char* NoteBooks = "NoteBooks";
inline constexpr const char* Door = "Door";
inline constexpr const char* SwingingDoor = "SwingingDoor";
inline constexpr const char* BSODA = "BSODA";
inline constexpr const char* GameController = "GameController";
inline constexpr const char* Item = "Item";
} // namespace Tags

/// Physics and drawing layers (0 to 31).
namespace Layers {
inline constexpr int Default = 0;
/// Skipped by the aiming ray: big trigger volumes must not catch it.
inline constexpr int IgnoreRaycast = 2;
/// What a character's sight ray meets: layers 0, 8 and 9.
inline constexpr int kSightMask = (1 << 0) | (1 << 8) | (1 << 9);
static_assert(kSightMask == 769);
} // namespace Layers

/// Names of scene objects that behaviours compare.
namespace ObjectNames {
inline constexpr const char* Morvo = "Morvo";
inline constexpr const char* Playtime = "Playtime";
inline constexpr const char* GottaSweep = "Gotta Sweep";
inline constexpr const char* FirstPrize = "1st Prize";
inline constexpr const char* Principal = "Principal of the Thing";
inline constexpr const char* Bully = "Its a Bully";
inline constexpr const char* OfficeTrigger = "Office Trigger";
inline constexpr const char* TapePlayer = "TapePlayer";
inline constexpr const char* PayPhone = "PayPhone";
inline constexpr const char* BSODAMachine = "BSODAMachine";
inline constexpr const char* ZestyMachine = "ZestyMachine";
/// The soft shadow on the floor under a pickup, a child of the pickup.
inline constexpr const char* PickupShadow = "Floor Shadow";
/// The player's own object: the summoned principal stops at it, the secret room compares it exactly.
inline constexpr const char* Player = "Player";
} // namespace ObjectNames

#pragma once
// The item table: id, the name shown under the slots, and the world pickup that yields the item.
// Scene data writes items by number or by name ("Soda").
#include "engine/core/ReflectFwd.h"

#include <array>
#include <cstdint>
#include <string_view>

/// An item kind; Nothing is the empty slot. The numbers are the ones scene data and saves use.
enum class Item : int32_t {
    Nothing = 0,
    Chocolate = 1,
    DoorLock = 2,
    Key = 3,
    Soda = 4,
    Quarter = 5,
    Tape = 6,
    AlarmClock = 7,
    DoorSpray = 8,
    Scissors = 9,
    Boots = 10,
    Whistle = 11,
    ChalkEraser = 12,
};

VORTELAK_ENUM(Item, "Nothing", "Chocolate", "DoorLock", "Key", "Soda", "Quarter", "Tape", "AlarmClock",
              "DoorSpray", "Scissors", "Boots", "Whistle", "ChalkEraser");

struct ItemInfo {
    Item id;
    const char* displayName;
    /// Name of the pickup object; "" for the empty slot.
    const char* pickupName;
};

namespace Items {

/// Kinds in the table, the empty slot included.
inline constexpr int kKinds = 13;

inline constexpr std::array<ItemInfo, kKinds> kTable{{
    {Item::Nothing, "Hiçbir Şey.", ""},
    {Item::Chocolate, "Çikolata", "Pickup_EnergyFlavoredZestyBar"},
    {Item::DoorLock, "Yellow Door Link", "Pickup_YellowDoorLock"},
    {Item::Key, "Müdüş'ün Odasının Anahtarı", "Pickup_Key"},
    {Item::Soda, "KelBacak Kola", "Pickup_BSODA"},
    {Item::Quarter, "Çeyrek Para", "Pickup_Quarter"},
    {Item::Tape, "Kaset", "Pickup_Tape"},
    {Item::AlarmClock, "Alarmlı Saat", "Pickup_AlarmClock"},
    {Item::DoorSpray, "CamSil", "Pickup_WD-3D"},
    {Item::Scissors, "Makas", "Pickup_SafetyScissors"},
    {Item::Boots, "Büyük Eski Ayakkabılar", "Pickup_BigBoots"},
    {Item::Whistle, "Müdür'ün Düdüğü", "Pickup_Whistle"},
    {Item::ChalkEraser, "Tozlanmış Tahta Silgisi", "Pickup_ChalkEraser"},
}};

/// Shown for an id outside the table.
inline constexpr const char* kUnknownName = "Nothing";

/// The table index of `item`: its number, or -1 outside the table.
constexpr int Index(Item item) {
    const auto n = static_cast<int>(item);
    return n >= 0 && n < kKinds ? n : -1;
}

/// The name shown for `item`; "Nothing" outside the table.
constexpr const char* DisplayName(Item item) {
    const int i = Index(item);
    return i < 0 ? kUnknownName : kTable[static_cast<size_t>(i)].displayName;
}

/// The item a pickup object of this name yields, or Nothing when the name is no pickup's.
constexpr Item ForPickup(std::string_view objectName) {
    for (const ItemInfo& i : kTable)
        if (i.id != Item::Nothing && objectName == i.pickupName) return i.id;
    return Item::Nothing;
}

static_assert(Index(Item::ChalkEraser) == kKinds - 1, "the table lists every item in order");

} // namespace Items

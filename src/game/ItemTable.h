#pragma once
// The item table: id, the name shown under the slots, and the world pickup that yields the item.
#include <array>
#include <string_view>

struct ItemInfo {
    int id;
    const char* displayName;
    /// Name of the pickup object; "" for the empty slot.
    const char* pickupName;
};

namespace Items {
inline constexpr int Nothing = 0;
inline constexpr int Chocolate = 1;
inline constexpr int DoorLock = 2;
inline constexpr int Key = 3;
inline constexpr int Soda = 4;
inline constexpr int Quarter = 5;
inline constexpr int Tape = 6;
inline constexpr int AlarmClock = 7;
inline constexpr int DoorSpray = 8;
inline constexpr int Scissors = 9;
inline constexpr int Boots = 10;
inline constexpr int Whistle = 11;
inline constexpr int ChalkEraser = 12;

inline constexpr std::array<ItemInfo, 13> kTable{{
    {0, "Hiçbir Şey.", ""},
    {1, "Çikolata", "Pickup_EnergyFlavoredZestyBar"},
    {2, "Yellow Door Link", "Pickup_YellowDoorLock"},
    {3, "Müdüş'ün Odasının Anahtarı", "Pickup_Key"},
    {4, "KelBacak Kola", "Pickup_BSODA"},
    {5, "Çeyrek Para", "Pickup_Quarter"},
    {6, "Kaset", "Pickup_Tape"},
    {7, "Alarmlı Saat", "Pickup_AlarmClock"},
    {8, "CamSil", "Pickup_WD-3D"},
    {9, "Makas", "Pickup_SafetyScissors"},
    {10, "Büyük Eski Ayakkabılar", "Pickup_BigBoots"},
    {11, "Müdür'ün Düdüğü", "Pickup_Whistle"},
    {12, "Tozlanmış Tahta Silgisi", "Pickup_ChalkEraser"},
}};

/// Shown for an id outside the table.
inline constexpr const char* kUnknownName = "Nothing";

/// The item a pickup object of this name yields, or 0 when the name is no pickup's.
constexpr int IdForPickup(std::string_view objectName) {
    for (const ItemInfo& i : kTable)
        if (i.id != 0 && objectName == i.pickupName) return i.id;
    return 0;
}
} // namespace Items

#pragma once
// The floor of a place. The level builder writes one letter per tile of the school; the footsteps
// and the room tone read the letter under the player back.
#include <string_view>

/// What one stands on: the hall tiles, a room's floor by the room's kind, or nothing (a wall).
enum class Surface { None, Hall, Classroom, Cafeteria, Office, Faculty, Closet };

/// Room kinds of a map's side table.
namespace RoomKinds {
inline constexpr const char* Classroom = "classroom";
inline constexpr const char* Cafeteria = "cafeteria";
inline constexpr const char* Office = "office";
inline constexpr const char* Faculty = "faculty";
inline constexpr const char* Closet = "closet";
} // namespace RoomKinds

namespace Surfaces {

/// The letter a surface map stores for `s`; ' ' for None.
constexpr char Letter(Surface s) {
    switch (s) {
    case Surface::Hall:
        return 'h';
    case Surface::Classroom:
        return 'r';
    case Surface::Cafeteria:
        return 'c';
    case Surface::Office:
        return 'o';
    case Surface::Faculty:
        return 'f';
    case Surface::Closet:
        return 'k';
    case Surface::None:
        break;
    }
    return ' ';
}

/// The surface of a stored letter; None for any letter not written by Letter.
constexpr Surface FromLetter(char c) {
    switch (c) {
    case 'h':
        return Surface::Hall;
    case 'r':
        return Surface::Classroom;
    case 'c':
        return Surface::Cafeteria;
    case 'o':
        return Surface::Office;
    case 'f':
        return Surface::Faculty;
    case 'k':
        return Surface::Closet;
    default:
        return Surface::None;
    }
}

/// The floor of a room of `kind`; a kind this game does not know is floored like a classroom.
constexpr Surface FromRoomKind(std::string_view kind) {
    if (kind == RoomKinds::Cafeteria) return Surface::Cafeteria;
    if (kind == RoomKinds::Office) return Surface::Office;
    if (kind == RoomKinds::Faculty) return Surface::Faculty;
    if (kind == RoomKinds::Closet) return Surface::Closet;
    return Surface::Classroom;
}

} // namespace Surfaces

// Room layouts: where each kind of room wants its pieces, in the room's own frame (u across, seen
// facing the front; v from the back wall toward the front). They only propose: the furniture stage
// slides a piece that would block a door, a window, an exit or a marker, and leaves it out when no
// place near is free. Pieces that matter most come first, so they get the room they need.
#include "src/levels/LevelBuilderFurniture.h"

#include <algorithm>
#include <cmath>

namespace furniture {
namespace {

/// Pitch of the pupils' desks: a desk set is 3 wide and 4.8 deep. Every gap a piece leaves is either
/// shut (under a unit: the nav mesh finds no way through either) or wide enough for the player, who
/// is 3 across, to follow a path round a corner: a gap the nav mesh takes but the player's body
/// does not would snag the bot.
constexpr float kColumnPitch = 7.0f;
constexpr float kRowPitch = 8.8f;
constexpr float kBodyGap = 4.0f;

Proposal At(const RoomFrame& r, Shape s, float u, float v, int fx, int fz, bool movable = true) {
    return {std::move(s), r.At(u, v), fx, fz, movable};
}

/// Facing the front, back, left and right of the room as world directions.
struct Facings {
    int fx, fz, bx, bz, rx, rz, lx, lz;
};
Facings Of(const RoomFrame& r) { return {r.fx, r.fz, -r.fx, -r.fz, r.fz, -r.fx, -r.fz, r.fx}; }

void ClassroomRows(const RoomFrame& r, std::vector<Proposal>& out) {
    const Facings f = Of(r);
    const float halfA = r.across / 2, halfD = r.deep / 2;
    // The teacher's desk at the front, off the middle of the board, facing the class.
    out.push_back(
        At(r, TeacherDesk(), std::min(halfA * 0.5f, halfA - 4), halfD - 1.4f - kBodyGap, f.bx, f.bz));
    const int columns = std::max(1, static_cast<int>((r.across - 4) / kColumnPitch));
    const float span = (columns - 1) * kColumnPitch;
    int n = 0;
    for (float v = halfD - 2.8f - 2 * kBodyGap - 2.4f; v >= -halfD + 2.4f + kBodyGap; v -= kRowPitch)
        for (int c = 0; c < columns; ++c, ++n)
            out.push_back(At(r, DeskSet(n % 3 == 1 ? Look::ChairRed : Look::ChairBlue),
                             -span / 2 + c * kColumnPitch, v, f.fx, f.fz));
    // Shelves along the back wall, one in each corner.
    const float w = std::min(6.0f, r.across / 4);
    out.push_back(At(r, Shelf(w), -halfA + w / 2 + 0.5f, -halfD + 0.7f, f.fx, f.fz));
    out.push_back(At(r, Shelf(w), halfA - w / 2 - 0.5f, -halfD + 0.7f, f.fx, f.fz));
    // Where the back is too near the desks (a shallow room), the side walls' back ends take them.
    out.push_back(At(r, Shelf(w), -halfA + 0.7f, -halfD + w / 2 + 0.5f, f.rx, f.rz));
    out.push_back(At(r, Shelf(w), halfA - 0.7f, -halfD + w / 2 + 0.5f, f.lx, f.lz));
}

void Cafeteria(const RoomFrame& r, std::vector<Proposal>& out) {
    const Facings f = Of(r);
    const float halfA = r.across / 2, halfD = r.deep / 2;
    // The serving counter along the front wall, where the machines stand: between and beside them.
    for (float u : {0.0f, -halfA + 6, halfA - 6})
        out.push_back(At(r, Counter(10), u, halfD - 1.3f, f.bx, f.bz));
    // Two rows of tables across the room with a wide lane between them for the side doorways.
    const int columns = std::max(1, static_cast<int>(r.across / 11));
    const float pitch = r.across / columns;
    for (float v : {halfD * 0.47f, -halfD * 0.67f})
        for (int c = 0; c < columns; ++c)
            out.push_back(At(r, DiningTable(12), -halfA + pitch * (c + 0.5f), v, f.fx, f.fz));
}

void Faculty(const RoomFrame& r, std::vector<Proposal>& out) {
    const Facings f = Of(r);
    const float halfA = r.across / 2, halfD = r.deep / 2;
    out.push_back(At(r, MeetingTable(std::min(10.0f, r.deep - 8)), 0, 0, f.fx, f.fz));
    // Staff lockers along the front wall.
    for (float u : {-halfA * 0.5f, halfA * 0.5f})
        out.push_back(At(r, Lockers(3, "green"), u, halfD - 0.72f, f.bx, f.bz));
    out.push_back(At(r, Shelf(5), -halfA + 0.7f, -halfD + 4, f.rx, f.rz));
}

void Office(const RoomFrame& r, std::vector<Proposal>& out) {
    const Facings f = Of(r);
    const float halfA = r.across / 2, halfD = r.deep / 2;
    // The principal sits behind his desk at the front, facing whoever is sent in.
    out.push_back(At(r, OfficeDesk(), halfA * 0.4f, halfD - 2.4f - kBodyGap, f.bx, f.bz));
    for (float v : {-halfD + 4, -halfD + 6.5f, halfD - 3})
        out.push_back(At(r, Cabinet(), -halfA + 0.9f, v, f.rx, f.rz));
    out.push_back(At(r, Shelf(6), halfA - 0.7f, -halfD + 6, f.lx, f.lz));
}

void Closet(const RoomFrame& r, std::vector<Proposal>& out) {
    const Facings f = Of(r);
    const float halfA = r.across / 2, halfD = r.deep / 2;
    // Shelves down the side walls: the wall facing the doorway keeps the hidden door clear.
    out.push_back(At(r, Shelf(5), halfA - 0.7f, halfD - 6, f.lx, f.lz));
    out.push_back(At(r, Shelf(5), -halfA + 0.7f, halfD - 6.5f, f.rx, f.rz));
    out.push_back(At(r, Bucket(Look::BucketYellow), -halfA + 1.3f, halfD - 2.2f, f.fx, f.fz));
    out.push_back(At(r, Bucket(Look::BucketBlue), -halfA + 1.3f, halfD - 4.2f, f.fx, f.fz));
    out.push_back(At(r, Bucket(Look::BucketYellow), halfA - 1.3f, halfD - 2.5f, f.fx, f.fz));
}

} // namespace

bool KnownLayout(const std::string& name) {
    for (const char* n : {"classroom-rows", "cafeteria", "faculty", "office", "closet", "none"})
        if (name == n) return true;
    return false;
}

std::string LayoutForKind(const std::string& kind) {
    if (kind == "classroom") return "classroom-rows";
    if (kind == "cafeteria" || kind == "faculty" || kind == "office" || kind == "closet") return kind;
    return "none";
}

std::vector<Proposal> Layout(const std::string& name, const RoomFrame& room) {
    std::vector<Proposal> out;
    if (name == "classroom-rows") ClassroomRows(room, out);
    if (name == "cafeteria") Cafeteria(room, out);
    if (name == "faculty") Faculty(room, out);
    if (name == "office") Office(room, out);
    if (name == "closet") Closet(room, out);
    return out;
}

} // namespace furniture

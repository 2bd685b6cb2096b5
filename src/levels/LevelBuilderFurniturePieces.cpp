// The furniture pieces as boxes in their own frame (+z front, origin mid-footprint on the floor).
// Sizes are the school's units: a pupil is about 6 tall, a desk top stands at 2.5, a chair seat at
// 1.5. Legs are drawn as side panels or one block, not four posts: a fraction of the boxes, the same
// silhouette, and a school holds some hundred desks.
#include "src/levels/LevelBuilderFurniture.h"

#include <algorithm>

using engine::Vector3;

namespace furniture {
namespace {

Part P(Vector3 mn, Vector3 mx, Look top, Look front, Look side) { return {mn, mx, top, front, side}; }
Part P(Vector3 mn, Vector3 mx, Look all) { return {mn, mx, all, all, all}; }

/// A chair (seat, back toward -z, two leg panels) centred at `z`, facing +z.
void AddChair(std::vector<Part>& parts, float x, float z, Look colour, bool facingPlusZ = true) {
    const float s = facingPlusZ ? 1 : -1;
    parts.push_back(P({x - 1, 1.3f, z - 1}, {x + 1, 1.6f, z + 1}, colour));
    const float b0 = z - s * 1.0f, b1 = z - s * 0.75f;
    parts.push_back(P({x - 1, 1.6f, std::min(b0, b1)}, {x + 1, 3.4f, std::max(b0, b1)}, colour));
    // The legs as one dark block under the seat: a chair is drawn some hundred times over.
    parts.push_back(P({x - 0.85f, 0, z - 0.85f}, {x + 0.85f, 1.3f, z + 0.85f}, Look::Metal));
}

} // namespace

Vector3 Shape::Extent() const {
    Vector3 h(0);
    for (const Part& p : parts) {
        h.x = std::max({h.x, std::abs(p.min.x), std::abs(p.max.x)});
        h.z = std::max({h.z, std::abs(p.min.z), std::abs(p.max.z)});
        h.y = std::max(h.y, p.max.y);
    }
    return h;
}

Shape DeskSet(Look chair) {
    Shape s{"Desk", {}, false};
    // Desk toward +z (front), chair behind it; the whole set is centred on its footprint.
    s.parts.push_back(
        P({-1.5f, 2.3f, 0.2f}, {1.5f, 2.55f, 2.4f}, Look::WoodLight, Look::WoodLight, Look::Metal));
    s.parts.push_back(P({-1.4f, 0, 0.4f}, {-1.25f, 2.3f, 2.2f}, Look::Metal));
    s.parts.push_back(P({1.25f, 0, 0.4f}, {1.4f, 2.3f, 2.2f}, Look::Metal));
    AddChair(s.parts, 0, -1.2f, chair);
    return s;
}

Shape TeacherDesk() {
    Shape s{"Teacher's Desk", {}, false};
    s.parts.push_back(P({-3, 2.4f, -1.4f}, {3, 2.7f, 1.4f}, Look::WoodDark, Look::WoodDark, Look::WoodDark));
    s.parts.push_back(
        P({-2.9f, 0, -1.2f}, {2.9f, 2.4f, 1.2f}, Look::WoodDark, Look::DeskFront, Look::WoodDark));
    return s;
}

Shape Shelf(float width) {
    Shape s{"Shelf", {}, true};
    const float w = width / 2;
    s.parts.push_back(P({-w, 0, -0.7f}, {w, 5.5f, 0.7f}, Look::ShelfSide, Look::Books, Look::ShelfSide));
    return s;
}

Shape Lockers(int count, const std::string& colour) {
    Shape s{"Lockers", {}, true};
    Look front = Look::LockerBlue, side = Look::SideBlue;
    if (colour == "red") front = Look::LockerRed, side = Look::SideRed;
    if (colour == "green") front = Look::LockerGreen, side = Look::SideGreen;
    if (colour == "yellow") front = Look::LockerYellow, side = Look::SideYellow;
    count = std::clamp(count, 1, 5);
    // 1.9 apart: five fill a tile with room to spare beside the next tile's bank.
    constexpr float kPitch = 1.9f;
    const float x0 = -count * kPitch / 2;
    // One box a locker, so each shows its own door.
    for (int k = 0; k < count; ++k)
        s.parts.push_back(P({x0 + kPitch * k, 0, -0.7f}, {x0 + kPitch * k + kPitch - 0.05f, 7.0f, 0.7f}, side,
                            front, side));
    return s;
}

Shape Fountain() {
    Shape s{"Fountain", {}, true};
    s.parts.push_back(
        P({-1.2f, 2.4f, -0.6f}, {1.2f, 3.6f, 0.6f}, Look::Steel, Look::FountainFront, Look::Ceramic));
    s.parts.push_back(P({-0.4f, 0, -0.6f}, {0.4f, 2.4f, 0.0f}, Look::Ceramic));
    return s;
}

Shape HallBench() {
    Shape s{"Bench", {}, true};
    s.parts.push_back(P({-3, 1.3f, -0.7f}, {3, 1.6f, 0.7f}, Look::BenchRed, Look::BenchRed, Look::BenchRed));
    s.parts.push_back(P({-2.8f, 0, -0.6f}, {-2.6f, 1.3f, 0.6f}, Look::Metal));
    s.parts.push_back(P({2.6f, 0, -0.6f}, {2.8f, 1.3f, 0.6f}, Look::Metal));
    return s;
}

Shape Cabinet() {
    Shape s{"Cabinet", {}, true};
    s.parts.push_back(
        P({-1.2f, 0, -0.9f}, {1.2f, 4.6f, 0.9f}, Look::CabinetSide, Look::CabinetFront, Look::CabinetSide));
    return s;
}

Shape DiningTable(float length) {
    Shape s{"Table", {}, false};
    const float l = length / 2;
    // Along z; the benches run down its sides (x).
    s.parts.push_back(P({-1.6f, 2.2f, -l}, {1.6f, 2.45f, l}, Look::TableTop, Look::TableTop, Look::Metal));
    s.parts.push_back(P({-0.2f, 0, -l + 0.8f}, {0.2f, 2.2f, l - 0.8f}, Look::Metal));
    for (float side : {-1.0f, 1.0f}) {
        const float x0 = side * 2.3f - 0.6f, x1 = side * 2.3f + 0.6f;
        s.parts.push_back(
            P({x0, 1.3f, -l + 0.3f}, {x1, 1.55f, l - 0.3f}, Look::BenchRed, Look::BenchRed, Look::BenchRed));
        s.parts.push_back(P({x0 + 0.3f, 0, -l + 1}, {x1 - 0.3f, 1.3f, l - 1}, Look::Metal));
    }
    return s;
}

Shape Counter(float length) {
    Shape s{"Counter", {}, true};
    const float l = length / 2;
    s.parts.push_back(P({-l, 3.2f, -1.2f}, {l, 3.5f, 1.3f}, Look::Steel, Look::Steel, Look::Steel));
    s.parts.push_back(
        P({-l + 0.1f, 0, -1.1f}, {l - 0.1f, 3.2f, 1.1f}, Look::Steel, Look::CounterFront, Look::Steel));
    return s;
}

Shape MeetingTable(float length) {
    Shape s{"Table", {}, false};
    const float l = length / 2;
    s.parts.push_back(P({-2, 2.4f, -l}, {2, 2.65f, l}, Look::WoodLight, Look::WoodLight, Look::WoodDark));
    s.parts.push_back(P({-1.8f, 0, -l + 0.2f}, {-1.6f, 2.4f, l - 0.2f}, Look::WoodDark));
    s.parts.push_back(P({1.6f, 0, -l + 0.2f}, {1.8f, 2.4f, l - 0.2f}, Look::WoodDark));
    // Chairs down both long sides, facing the table.
    const int n = std::max(1, static_cast<int>(length / 3.2f));
    for (int k = 0; k < n; ++k) {
        const float z = -l + (k + 0.5f) * length / n;
        for (float side : {-1.0f, 1.0f}) {
            const float x = side * 3.2f;
            s.parts.push_back(P({x - 1, 1.3f, z - 1}, {x + 1, 1.6f, z + 1}, Look::ChairBlue));
            const float b = side * 4.05f;
            s.parts.push_back(P({std::min(b, b - side * 0.25f), 1.6f, z - 1},
                                {std::max(b, b - side * 0.25f), 3.4f, z + 1}, Look::ChairBlue));
            s.parts.push_back(P({x - 0.9f, 0, z - 0.1f}, {x + 0.9f, 1.3f, z + 0.1f}, Look::Metal));
        }
    }
    return s;
}

Shape OfficeDesk() {
    Shape s{"Principal's Desk", {}, false};
    s.parts.push_back(P({-3, 2.5f, 0}, {3, 2.8f, 3}, Look::WoodDark, Look::WoodDark, Look::WoodDark));
    s.parts.push_back(
        P({-2.9f, 0, 0.2f}, {2.9f, 2.5f, 2.8f}, Look::WoodDark, Look::DeskFront, Look::WoodDark));
    AddChair(s.parts, 0, -1.4f, Look::ChairRed);
    return s;
}

Shape Bucket(Look colour) {
    Shape s{"Bucket", {}, false};
    s.parts.push_back(P({-0.8f, 0, -0.8f}, {0.8f, 1.6f, 0.8f}, Look::Metal, colour, colour));
    return s;
}

bool ShapeByName(const std::string& piece, int count, const std::string& variant, Shape& out) {
    if (piece == "lockers")
        out = Lockers(count, variant);
    else if (piece == "fountain")
        out = Fountain();
    else if (piece == "bench")
        out = HallBench();
    else if (piece == "shelf")
        out = Shelf(2.0f * std::clamp(count, 1, 5));
    else if (piece == "cabinet")
        out = Cabinet();
    else
        return false;
    return true;
}

} // namespace furniture

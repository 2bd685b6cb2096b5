// The room tone: the tone of the place under the listener fades in to its scene level while the
// others fade out, doorways keep the last place, and the places without a tone of their own borrow
// one.
#include "SoundRig.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "src/audio/RoomToneScript.h"
#include "src/player/FloorSurfaceMap.h"

#include <gtest/gtest.h>

using namespace engine;
using soundtest::Level;
using soundtest::Tone;

namespace {

struct ToneRig {
    vtest::Fixture f{soundtest::EvenFrames()};
    RoomToneScript* tone = nullptr;
    Transform* listener = nullptr;
    AudioSource* hall = nullptr;
    AudioSource* classroom = nullptr;
    AudioSource* cafeteria = nullptr;
    AudioSource* closet = nullptr;

    AudioSource* Source(const std::string& name, float level, float volume) {
        GameObject* go = f.Create(name);
        auto* s = go->AddComponent<AudioSource>();
        s->clip = Tone(name, level, 4.0);
        s->playOnAwake = false;
        s->volume = volume;
        return s;
    }
    ToneRig() {
        f.engine().BeginBuild();
        // One row of tiles west to east: hall, wall (a doorway edge), classroom, cafeteria,
        // office, faculty room, closet.
        auto* map = f.Create("Floor Surfaces")->AddComponent<FloorSurfaceMap>();
        map->columns = 7;
        map->rows = 1;
        map->cells = "h rcofk";
        listener = &f.Create("Player")->transform();
        hall = Source("hall", 0.5f, 0.2f);
        classroom = Source("classroom", 0.5f, 0.4f);
        cafeteria = Source("cafeteria", 0.5f, 0.3f);
        closet = Source("closet", 0.5f, 0.1f);
        tone = f.Create("Room Tone")->AddComponent<RoomToneScript>();
        tone->listener = listener;
        tone->surfaces = map;
        tone->hallTone = hall;
        tone->classroomTone = classroom;
        tone->cafeteriaTone = cafeteria;
        tone->closetTone = closet;
        tone->fadeSeconds = 1.0f;
        f.engine().EndBuild();
    }
    void GoTo(int tile) { listener->SetPosition({tile * 10.0f + 5, 4, 5}); }
};

TEST(RoomTone, StartsSilentAndFadesThePlaceInOverTheFade) {
    ToneRig r;
    r.GoTo(0);
    r.f.Step();
    for (AudioSource* s : {r.hall, r.classroom, r.cafeteria, r.closet}) {
        EXPECT_TRUE(s->loop);
        EXPECT_TRUE(s->isPlaying()) << "every tone runs so that a fade never restarts a loop";
    }
    EXPECT_FLOAT_EQ(r.tone->FullLevel(r.hall), 0.2f);
    const float first = r.hall->volume;
    EXPECT_LT(first, 0.2f * 0.2f);
    r.f.Step(4); // half the fade
    EXPECT_NEAR(r.hall->volume, first + 0.2f * 0.5f, 0.001f);
    r.f.Step(8);
    EXPECT_FLOAT_EQ(r.hall->volume, 0.2f);
    EXPECT_FLOAT_EQ(r.classroom->volume, 0.0f);
    EXPECT_NEAR(Level(*r.hall), 0.5f * 0.2f, 0.01f);
    EXPECT_NEAR(Level(*r.classroom), 0.0f, 0.001f);
}

TEST(RoomTone, SwitchesByTheRoomAndBorrowsWhereAPlaceHasNone) {
    struct Case {
        int tile;
        Surface place;
        const char* heard;
    };
    // The wall tile between hall and classroom keeps the hall; office and faculty borrow the
    // classroom's tone.
    const Case walk[] = {{0, Surface::Hall, "hall"},
                         {1, Surface::Hall, "hall"},
                         {2, Surface::Classroom, "classroom"},
                         {3, Surface::Cafeteria, "cafeteria"},
                         {4, Surface::Office, "classroom"},
                         {5, Surface::Faculty, "classroom"},
                         {6, Surface::Closet, "closet"},
                         {9, Surface::Closet, "closet"},
                         {0, Surface::Hall, "hall"}};
    ToneRig r;
    for (const Case& c : walk) {
        SCOPED_TRACE("tile " + std::to_string(c.tile));
        r.GoTo(c.tile);
        r.f.Step(10); // more than the 1 s fade
        EXPECT_EQ(r.tone->place(), c.place);
        for (AudioSource* s : {r.hall, r.classroom, r.cafeteria, r.closet}) {
            const bool heard = s->clip->name() == c.heard;
            EXPECT_FLOAT_EQ(s->volume, heard ? r.tone->FullLevel(s) : 0.0f) << s->clip->name();
        }
    }
}

TEST(RoomTone, CrossfadesBothWaysAtOnceAndWithoutAMapPlaysTheHall) {
    ToneRig r;
    r.GoTo(2);
    r.f.Step(10);
    r.GoTo(3);
    r.f.Step(4);
    // Half way: the classroom half down, the cafeteria half up.
    EXPECT_NEAR(r.classroom->volume, 0.4f * 0.5f, 0.001f);
    EXPECT_NEAR(r.cafeteria->volume, 0.3f * 0.5f, 0.001f);

    r.tone->surfaces = nullptr;
    r.tone->closetTone = nullptr;
    r.f.Step(10);
    EXPECT_FLOAT_EQ(r.cafeteria->volume, 0.3f) << "without a map the place heard last holds";
    EXPECT_EQ(r.tone->ToneFor(Surface::Closet), r.hall) << "an empty closet tone borrows the hall's";
    EXPECT_EQ(r.tone->ToneFor(Surface::None), r.hall);
}

} // namespace

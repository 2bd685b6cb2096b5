/*
 * Checks when coroutines owned by a behaviour run, wait, resume and stop. Runner's routines append
 * to a log as they pass each point, and the tests step the engine frame by frame and compare the
 * log or its length. Most rely on a routine running at once to its first wait, so one entry exists
 * before the first step.
 */
#include "Fixture.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class Runner : public Behaviour {
public:
    std::vector<std::string> log;
    Routine WaitGame(double s) {
        co_await Seconds(s);
        // The frame number is logged rather than the time, which makes the moment of resuming an
        // exact value to compare.
        log.push_back("game@" + std::to_string(Time::frameCount()));
    }
    Routine WaitReal(double s) {
        co_await RealSeconds(s);
        log.push_back("real@" + std::to_string(Time::frameCount()));
    }
    Routine Frames() {
        log.push_back("begin");
        co_await NextFrame{};
        log.push_back("next");
        co_await EndOfFrame{};
        log.push_back("eof");
    }
    Routine Child() {
        log.push_back("child-start");
        co_await NextFrame{};
        log.push_back("child-end");
    }
    Routine Parent() {
        log.push_back("parent-start");
        co_await Child();
        log.push_back("parent-end");
    }
    // Never ends by itself, so the number of ticks shows how many frames it was allowed to run.
    Routine Forever() {
        for (;;) {
            log.push_back("tick");
            co_await NextFrame{};
        }
    }
};

class RenderMark : public EngineSystem {
public:
    // Points into the Runner's own log, so drawing and routine steps land in one sequence. While
    // null, nothing is noted.
    std::vector<std::string>* log = nullptr;
    void Render() override {
        if (log) log->push_back("render");
    }
};

// The order of the members matters: f must be built before r, whose initializer creates an object
// in it.
struct RoutineTest : ::testing::Test {
    vtest::Fixture f{[] {
        vtest::FixtureOptions o;
        o.frameTime = 0.1;
        return o;
    }()};
    Runner* r = f.Create("Runner")->AddComponent<Runner>();
};

TEST_F(RoutineTest, RunsAtOnceUpToTheFirstWait) {
    r->StartRoutine(r->Frames());
    EXPECT_EQ(r->log, (std::vector<std::string>{"begin"}));
    auto mark = std::make_unique<RenderMark>();
    // Set before the move below, which hands the system over and leaves mark empty.
    mark->log = &r->log;
    f.engine().AddSystem(std::move(mark));
    f.Step();
    EXPECT_EQ(r->log, (std::vector<std::string>{"begin", "next", "render", "eof"}))
        << "end-of-frame waits resume after drawing, in the same frame";
}

// At 0.1 s a frame, 0.5 s takes five frames. Frames count from 0, so the real-time wait ends in
// frame 4. The ten frozen frames are 0 to 9, so the game-time wait uses frames 10 to 14 and ends
// in frame 14.
TEST_F(RoutineTest, GameTimeWaitsFreezeAtTimeScaleZeroRealTimeWaitsGoOn) {
    r->StartRoutine(r->WaitGame(0.5));
    r->StartRoutine(r->WaitReal(0.5));
    Time::timeScale = 0;
    f.Step(10);
    EXPECT_EQ(r->log, (std::vector<std::string>{"real@4"}));
    Time::timeScale = 1;
    f.Step(5);
    EXPECT_EQ(r->log, (std::vector<std::string>{"real@4", "game@14"}));
}

// The child's end and the parent's next line fall in the same frame: waiting for a routine costs
// no extra frame.
TEST_F(RoutineTest, AwaitingAnotherRoutineRunsItToItsEnd) {
    r->StartRoutine(r->Parent());
    EXPECT_EQ(r->log, (std::vector<std::string>{"parent-start", "child-start"}));
    f.Step();
    EXPECT_EQ(r->log, (std::vector<std::string>{"parent-start", "child-start", "child-end", "parent-end"}));
}

// Two routines tick once at their start and once in the first step, giving 4. After one is stopped
// the next step adds 1, giving 5, and after StopAllRoutines the count stays there.
TEST_F(RoutineTest, StopByHandleAndStopAll) {
    RoutineHandle h = r->StartRoutine(r->Forever());
    r->StartRoutine(r->Forever());
    f.Step();
    EXPECT_EQ(r->log.size(), 4u);
    r->StopRoutine(h);
    EXPECT_FALSE(r->IsRoutineRunning(h));
    f.Step();
    EXPECT_EQ(r->log.size(), 5u);
    r->StopAllRoutines();
    f.Step(3);
    EXPECT_EQ(r->log.size(), 5u);
}

TEST_F(RoutineTest, DeactivatingTheObjectStopsRoutinesDisablingTheBehaviourDoesNot) {
    r->StartRoutine(r->Forever());
    r->SetEnabled(false);
    f.Step(2);
    // One tick at the start and one for each of the two frames spent disabled.
    EXPECT_EQ(r->log.size(), 3u) << "a disabled behaviour's routines go on";
    r->SetEnabled(true);
    r->gameObject().SetActive(false);
    f.Step(2);
    EXPECT_EQ(r->log.size(), 3u);
    r->gameObject().SetActive(true);
    f.Step(2);
    EXPECT_EQ(r->log.size(), 3u) << "stopped routines do not come back";
}

TEST_F(RoutineTest, DestroyingTheObjectStopsItsRoutines) {
    r->StartRoutine(r->Forever());
    Destroy(&r->gameObject());
    f.Step(3);
    EXPECT_EQ(f.engine().routines().count(), 0u);
}

// In the first step Outer resumes and starts Inner, which ticks at once. If the same pass also
// resumed Inner, ticks would be 2 after that step instead of 1.
TEST_F(RoutineTest, RoutineStartedInsideARoutineWaitsForTheNextPass) {
    struct Spawner : Behaviour {
        int ticks = 0;
        Routine Inner() {
            for (;;) {
                ++ticks;
                co_await NextFrame{};
            }
        }
        Routine Outer() {
            co_await NextFrame{};
            StartRoutine(Inner());
        }
    };
    auto* s = f.Create("S")->AddComponent<Spawner>();
    s->StartRoutine(s->Outer());
    f.Step();
    EXPECT_EQ(s->ticks, 1);
    f.Step();
    EXPECT_EQ(s->ticks, 2);
}

} // namespace

// Internal invariants stop the program with a message instead of running on in a broken state.
#include "Fixture.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"

#include <gtest/gtest.h>

using namespace engine;

#if !defined(VORTELAK_NO_ASSERTS)

namespace {

class Plain : public Behaviour {
public:
    int number = 0;
    Routine Short() { co_await NextFrame{}; }
    // The child is kept in a variable so that it can be used twice: awaited to its end, then
    // handed to StartRoutine as a routine with nothing left to run.
    Routine AwaitsThenStarts() {
        Routine child = Short();
        co_await child;
        StartRoutine(std::move(child)); // it already ran to its end inside this one
    }
};

// Its description marks a number as required.
class WrongRequired : public Behaviour {
public:
    // A plain int always holds some number, so there is no empty state that a required mark could
    // check for.
    int count = 0;
    static void Reflect(TypeBuilder<WrongRequired>& t) { t.field("count", &WrongRequired::count).required(); }
};

struct InvariantDeathTest : ::testing::Test {
    // The threadsafe style runs the test program anew for the dying process instead of going on in
    // a bare fork, which matters once threads exist.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Covers both ways a Ref becomes empty: it was never set, or its target was destroyed after it was
// set.
TEST_F(InvariantDeathTest, DereferencingAnEmptyRefStops) {
    EXPECT_DEATH(
        {
            Ref<GameObject> none;
            (void)(*none).name;
        },
        "dereferenced an empty Ref");
    EXPECT_DEATH(
        {
            vtest::Fixture f;
            Ref<GameObject> gone(f.Create("Gone"));
            f.engine().DestroyImmediate(gone.get());
            (void)(*gone).name;
        },
        "dereferenced an empty Ref");
}

// AddComponent has already registered the behaviour, so this one explicit call is the second.
TEST_F(InvariantDeathTest, BehaviourRegisteredTwiceStops) {
    EXPECT_DEATH(
        {
            vtest::Fixture f;
            Plain* p = f.Create("P")->AddComponent<Plain>();
            f.engine().RegisterBehaviour(p);
        },
        "a behaviour was registered twice");
}

TEST_F(InvariantDeathTest, UnbalancedEndBuildStops) {
    EXPECT_DEATH(
        {
            vtest::Fixture f;
            f.engine().EndBuild();
        },
        "EndBuild without a matching BeginBuild");
}

// The bad start comes only after the child's wait, so frames have to run before the check is
// reached.
TEST_F(InvariantDeathTest, StartingARoutineThatAlreadyRanStops) {
    EXPECT_DEATH(
        {
            vtest::Fixture f;
            Plain* p = f.Create("P")->AddComponent<Plain>();
            p->StartRoutine(p->AwaitsThenStarts());
            f.Step(3);
        },
        "a routine was started that already ran");
}

// The expected text is a regular expression, hence the escaped brackets.
TEST_F(InvariantDeathTest, RequiredOnAFieldThatIsNeverEmptyStops) {
    // Registered inside the dying process only, so no other test ever meets it.
    EXPECT_DEATH(
        {
            TypeRegistry::Register<WrongRequired>("WrongRequired");
            (void)TypeRegistry::Get<WrongRequired>();
        },
        "required\\(\\) on a field that is never empty");
}

} // namespace

#endif

// Fields named once with VORTELAK_FIELDS / VORTELAK_REQUIRED_FIELDS, and required fields that are
// still empty when their behaviour starts: one warning each, once per behaviour.
#include "Fixture.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace engine;
using nlohmann::json;

namespace {

// Holds nothing but its type name, which is enough for a shared_ptr field to be either null or
// set.
struct Tune {
    static constexpr const char* kAssetType = "tune";
};

class RigBase : public Behaviour {
public:
    int baseValue = 0;
    static void Reflect(TypeBuilder<RigBase>& t) { VORTELAK_FIELDS(t, baseValue); }
};

// Has required fields of several kinds that can be empty: text, object and component references, a
// list and an asset. Beside them stand an optional reference and plain numbers, which must never
// cause a warning.
class Rig : public RigBase {
public:
    int speed = 1;
    std::string label;
    Ref<GameObject> target;
    std::vector<Ref<Transform>> spots;
    std::shared_ptr<Tune> tune;
    Ref<Transform> eye;
    Ref<GameObject> optional;
    Ref<GameObject> filledInAwake;
    int pings = 0;
    bool fillInAwake = false;

    void Ping() { ++pings; }
    void Pong() { pings += 10; }
    void Awake() override {
        // Runs before the check for empty fields, so with the flag set filledInAwake counts as
        // set.
        if (fillInAwake) filledInAwake = &gameObject();
    }

    // The order of these calls fixes the field order the tests expect: inherited fields first,
    // then each name where it was first described. The label is described early and marked
    // required last, yet it keeps its early place.
    static void Reflect(TypeBuilder<Rig>& t) {
        t.inherit<RigBase>();
        VORTELAK_FIELDS(t, speed, label, optional).method("Ping", &Rig::Ping);
        VORTELAK_METHODS(t, Pong);
        VORTELAK_REQUIRED_FIELDS(t, target, spots, tune, filledInAwake);
        t.field("Eye", &Rig::eye).required(); // a scene name of its own
        VORTELAK_REQUIRED_FIELDS(t, label);   // described above, now also required
    }
};

// Keeps the order of the log, so tests can compare which fields were reported and in what
// sequence.
std::vector<std::string> RequiredWarnings(const vtest::Fixture& f) {
    std::vector<std::string> out;
    for (const LogLine& l : f.log())
        if (l.level == LogLevel::Warning && l.text.find("required field") != std::string::npos)
            out.push_back(l.text);
    return out;
}

// Must match the engine's message letter for letter, since the tests compare whole lines.
std::string Warning(const std::string& object, const std::string& field) {
    return "Rig on \"" + object + "\": required field \"" + field +
           "\" is empty; set it in the scene data (the steps that use it are skipped)";
}

TEST(ReflectionHelpersTest, NamedOnceMacrosDescribeEachMemberUnderItsOwnName) {
    const TypeInfo* t = TypeRegistry::Get<Rig>();
    ASSERT_TRUE(t);
    std::vector<std::string> names;
    std::vector<std::string> required;
    for (const FieldInfo& fi : t->fields) {
        names.push_back(fi.name);
        if (fi.required) required.push_back(fi.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"baseValue", "speed", "label", "optional", "target", "spots",
                                               "tune", "filledInAwake", "Eye"}))
        << "a field described again keeps its place";
    // Follows field order and not the order of marking, which is why label comes first although it
    // was marked last.
    EXPECT_EQ(required,
              (std::vector<std::string>{"label", "target", "spots", "tune", "filledInAwake", "Eye"}));
    EXPECT_TRUE(t->FindMethod("Ping")) << "the builder comes back from VORTELAK_FIELDS";
    EXPECT_TRUE(t->FindMethod("Pong"));
    EXPECT_FALSE(t->FindField("speed")->isEmpty) << "numbers are never empty";

    vtest::Fixture f;
    // The scene data uses "Eye", the registered name, not the member name eye. The same reference
    // to "Target" fills a GameObject field with the object and a Transform field with that
    // object's transform.
    f.AddScene("Rigs", json::parse(R"({"objects": [
        {"name": "Target"},
        {"name": "R", "components": [{"type": "Rig", "baseValue": 4, "speed": 7, "label": "front",
                                      "target": {"ref": "Target"}, "Eye": {"ref": "Target"}}]}]})"));
    ASSERT_TRUE(f.LoadScene("Rigs"));
    Rig* r = f.Find("R")->GetComponent<Rig>();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->baseValue, 4);
    EXPECT_EQ(r->speed, 7);
    EXPECT_EQ(r->label, "front");
    EXPECT_EQ(r->target.get(), f.Find("Target"));
    EXPECT_EQ(&r->eye->gameObject(), f.Find("Target"));
}

TEST(ReflectionHelpersTest, EmptyRequiredFieldsAreReportedOnceJustBeforeStart) {
    vtest::Fixture f;
    GameObject* other = f.Create("Other");
    // Awake has to wait until EndBuild, because fillInAwake is set only after AddComponent has
    // returned.
    f.engine().BeginBuild();
    Rig* r = f.Create("Rig One")->AddComponent<Rig>();
    r->label = "set";
    r->spots = {Ref<Transform>(), Ref<Transform>()}; // a list with nothing set in it is empty
    r->fillInAwake = true;
    f.engine().EndBuild();
    EXPECT_TRUE(RequiredWarnings(f).empty()) << "not before Start: Awake may still fill fields";

    f.Step();
    // Four of the six required fields remain: label was set by hand and filledInAwake by Awake.
    // The field named optional is empty too but is not required.
    EXPECT_EQ(RequiredWarnings(f),
              (std::vector<std::string>{Warning("Rig One", "target"), Warning("Rig One", "spots"),
                                        Warning("Rig One", "tune"), Warning("Rig One", "Eye")}))
        << "set, non-required and Awake-filled fields stay quiet";

    // Switching the behaviour off and on again must not bring the check back, since Start has
    // already run.
    r->SetEnabled(false);
    f.Step();
    r->SetEnabled(true);
    f.Step(3);
    EXPECT_EQ(RequiredWarnings(f).size(), 4u) << "never twice for the same behaviour";

    // Each behaviour is checked for itself; a list with one set element is not empty.
    f.ClearLog();
    // One required field after another is filled here, so a single warning would mean that a set
    // value was taken for empty.
    Rig* full = other->AddComponent<Rig>();
    full->label = "x";
    full->target = other;
    full->spots = {Ref<Transform>(), Ref<Transform>(&other->transform())};
    full->tune = std::make_shared<Tune>();
    full->eye = &other->transform();
    full->filledInAwake = other;
    f.Step();
    EXPECT_TRUE(RequiredWarnings(f).empty());
}

TEST(ReflectionHelpersTest, DisabledBehaviourIsCheckedWhenItFirstStarts) {
    vtest::Fixture f;
    Rig* r = f.Create("Late")->AddComponent<Rig>();
    r->SetEnabled(false);
    f.Step(2);
    EXPECT_TRUE(RequiredWarnings(f).empty());
    r->SetEnabled(true);
    f.Step();
    // Nothing was filled, so all six required fields are reported: label, target, spots, tune,
    // filledInAwake and Eye. None appeared during the two disabled frames because Start had not
    // run.
    EXPECT_EQ(RequiredWarnings(f).size(), 6u);
    EXPECT_EQ(RequiredWarnings(f).front(), Warning("Late", "label"));
}

} // namespace

// Registration is what lets scene data name these types, as in "type": "Rig" above.
VORTELAK_COMPONENT(RigBase);
VORTELAK_COMPONENT(Rig);

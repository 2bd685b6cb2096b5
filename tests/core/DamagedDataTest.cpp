// Scene data, animator controllers and the asset manifest with values of the wrong JSON type or
// nested absurdly deep, as a modder's slip or a corrupted install leaves them: nothing throws or
// overflows, each fault is a logged line that names its place, and the rest loads.
#include "Fixture.h"

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonRead.h"
#include "engine/data/SceneFile.h"
#include "engine/render/Animator.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace engine;
using nlohmann::json;

namespace {

TEST(DamagedData, ObjectKeysOfTheWrongTypeAreLoggedAndTheObjectStillBuilds) {
    struct Case {
        const char* key;
        json value;
    };
    // Two rows hold numbers that are out of range rather than of the wrong type: 1e12 does not fit
    // a 32-bit layer, and 1e39 is above the largest float, about 3.4e38.
    const Case cases[] = {{"name", 5},
                          {"name", json::object()},
                          {"tag", json::array()},
                          {"layer", "x"},
                          {"layer", 1e12},
                          {"static", "yes"},
                          {"id", 7},
                          {"active", 1},
                          {"prefab", 3},
                          {"position", {1, "a", 3}},
                          {"position", {1e39, 0, 0}}};
    for (const Case& c : cases) {
        vtest::Fixture f;
        json bad = {{"name", "Box"}, {"components", json::array()}};
        // Replaces the good name or adds the key under test, so each scene carries a single fault.
        bad[c.key] = c.value;
        // The sound object comes after the damaged one, so finding it shows that loading went on
        // past the fault.
        f.AddScene("Damaged", {{"objects", {bad, {{"name", "Next"}}}}});
        f.LoadScene("Damaged");
        // An assertion here ends the whole test: if the scene did not load, the checks after it
        // would mean nothing.
        ASSERT_EQ(ActiveSceneName(), "Damaged") << c.key;
        EXPECT_NE(GameObject::Find("Next"), nullptr) << c.key << ": the objects after it still load";
        EXPECT_TRUE(f.LogContains("\"" + std::string(c.key) + "\"") || f.LogContains(c.key)) << c.key;
        EXPECT_TRUE(f.LogContains("Damaged", LogLevel::Error)) << c.key << ": the line names the file";
    }
}

TEST(DamagedData, AHierarchyDeeperThanTheLimitIsCutWithOneErrorNotAStackOverflow) {
    vtest::Fixture f;
    // 100,000 levels, and a value of the wrong type at the bottom.
    json leaf = {{"name", 5}};
    json* at = &leaf;
    json deep = json::object();
    json* cur = &deep;
    // Built from the outside in by moving a pointer to the newest child, so making the nest needs
    // no recursion. The pointer stays valid because the levels above are not changed again.
    for (int i = 0; i < 100000; ++i) {
        (*cur)["name"] = "Level";
        (*cur)["children"] = json::array({json::object()});
        cur = &(*cur)["children"][0];
    }
    *cur = *at;
    // Moved, never copied: a copy of such a value recurses as deep as it nests.
    json doc = json::object();
    doc["objects"] = json::array();
    doc["objects"].push_back(std::move(deep));
    // The value goes straight to SceneFile::Build without a scene file, so the test has to open
    // and close the build itself.
    f.engine().BeginBuild();
    SceneFile::Build(doc, "scenes/Deep.json", f.engine().activeScene());
    f.engine().EndBuild();
    // Each level holds one object, so the number of objects built equals the depth reached before
    // the cut.
    EXPECT_EQ(f.engine().activeScene().objects().size(), static_cast<size_t>(SceneFile::kMaxObjectDepth));
    EXPECT_TRUE(f.LogContains("levels deep", LogLevel::Error));
    // Writing out 100,000 nested levels would run far past 80 characters.
    EXPECT_LT(JsonBrief(doc).size(), 80u) << "the value is named, not written out";
}

TEST(DamagedData, AnAnimatorControllerWithWrongTypesKeepsWhatItCanRead) {
    vtest::Fixture f;
    GameObject* go = f.Create("Girl");
    auto* anim = go->AddComponent<Animator>();
    // Faults sit at several depths: the entry, the fields of a state, a state's name and a
    // transition. The first state keeps a valid name, so it can still serve as the fallback
    // although its fps and loop are unreadable.
    anim->controller = json{{"entry", 4},
                            {"parameters", {{"Sad", "bool"}}},
                            {"states",
                             {{{"name", "Stand"}, {"fps", "fast"}, {"loop", "yes"}},
                              {{"name", 9}},
                              {{"name", "Sad"}, {"fps", 2}}}},
                            {"transitions", {{{"from", 1}, {"to", "Sad"}, {"exitTime", "soon"}}}}};
    // The controller is read here, so the log lines checked below come from this call.
    anim->Rebuild();
    EXPECT_TRUE(f.LogContains("\"fps\"", LogLevel::Error));
    EXPECT_TRUE(f.LogContains("\"exitTime\"", LogLevel::Error));
    EXPECT_TRUE(f.LogContains("\"entry\"", LogLevel::Error));
    EXPECT_EQ(anim->currentState(), "Stand") << "a bad entry falls back to the first state";
}

TEST(DamagedData, AManifestEntryOfTheWrongTypeIsSkippedAndTheOthersLoad) {
    vtest::Fixture f;
    const std::string dir = f.dataDir() + "/assets";
    std::filesystem::create_directories(dir);
    {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the manifest is loaded.
        std::ofstream(dir + "/manifest.json")
            << R"({"assets": {"Bad": {"type": 5, "file": ["x"]}, "Odd": {"type": "sprite", "file": "o.png", "pixelsPerUnit": "many", "pivot": [0, "a"]}, "Good": {"type": "audio", "file": "g.wav"}}})";
    }
    // A bad entry does not make the load as a whole fail. nlohmann::json keeps object keys sorted,
    // so Bad stands ahead of Good whatever the order in the text.
    ASSERT_TRUE(Assets::LoadManifest(dir));
    ASSERT_NE(Assets::Find("Good"), nullptr);
    EXPECT_EQ(Assets::Find("Good")->type, "audio");
    EXPECT_TRUE(f.LogContains("\"type\"", LogLevel::Error));
    // The line gives the path inside the manifest, which lets a reader find the entry.
    EXPECT_TRUE(f.LogContains("assets/Bad", LogLevel::Error));
}

} // namespace

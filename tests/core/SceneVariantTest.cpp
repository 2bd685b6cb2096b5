// Scene variants: a file naming a base scene and only what differs, expanded into the whole scene.
#include "Fixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/SceneVariant.h"

#include <gtest/gtest.h>
#include <map>

using namespace engine;
using nlohmann::json;

namespace {

// Parsed afresh on each call, so a test can compare a stored copy with a new one. The tests reach
// into it by position: the controller is object 0, the hall object 1, and the lamp and poster are
// the hall's children 0 and 1. Reordering entries here shifts those indices.
json Base() {
    return json::parse(R"({
      "settings": {"render": {"ambientLight": [1, 1, 1, 1], "fog": false}, "navmesh": {}},
      "generators": [{"type": "Grid", "size": 3, "attach": {"door": {"tag": "Door"}}}],
      "objects": [
        {"name": "Controller", "id": "controller",
         "components": [{"type": "Camera", "fieldOfView": 60, "farClipPlane": 300}]},
        {"name": "Hall", "id": "hall", "children": [
          {"name": "Lamp", "id": "lamp", "position": [0, 9, 0]},
          {"name": "Poster", "id": "poster"}]}
      ]})");
}

struct Docs {
    std::map<std::string, json> files;
    SceneDocReader Reader() {
        // The lambda holds `this`, so a reader must not outlive its Docs. It hands out a copy of
        // the stored document, and null for a name not in the map, which is how a missing base is
        // played out.
        return [this](const std::string& n) -> std::shared_ptr<const json> {
            auto it = files.find(n);
            return it == files.end() ? nullptr : std::make_shared<json>(it->second);
        };
    }
    // The variant comes through the same reader as its bases. The path is the one error lines are
    // expected to carry, such as scenes/Lost.json.
    std::shared_ptr<const json> Expand(const std::string& name) {
        return ExpandSceneVariant(Reader()(name), "scenes/" + name + ".json", Reader());
    }
};

} // namespace

TEST(SceneVariant, AFileWithoutABaseIsItself) {
    vtest::Fixture f;
    auto doc = std::make_shared<const json>(Base());
    // This compares the two pointers, not the contents: the very document passed in has to come
    // back, not an equal copy.
    EXPECT_EQ(ExpandSceneVariant(doc, "x", [](const std::string&) { return nullptr; }), doc);
}

TEST(SceneVariant, ChangesOnlyWhatItNames) {
    vtest::Fixture f;
    Docs d;
    d.files["School"] = Base();
    d.files["Dark"] = json::parse(R"({
      "base": "School",
      "settings": {"render": {"fog": true, "ambientLight": null}},
      "generators": [{"size": 5, "attach": {"window": {"tag": "Window"}}}],
      "patch": {
        "controller": {"components": [{"type": "Camera", "fieldOfView": 50}, {"type": "AudioListener"}]},
        "lamp": {"position": [1, 2, 3], "children": [{"name": "Bulb"}]}
      },
      "remove": ["poster"],
      "objects": [{"name": "Fog Horn"}]
    })");
    auto out = d.Expand("Dark");
    ASSERT_TRUE(out);
    const json& o = *out;
    EXPECT_FALSE(o.contains("base"));
    EXPECT_EQ(o["settings"]["render"]["fog"], true);
    EXPECT_FALSE(o["settings"]["render"].contains("ambientLight")) << "null deletes";
    EXPECT_TRUE(o["settings"].contains("navmesh")) << "what the variant leaves alone stays";
    // Generator entries pair up by position: entry 0 of the variant merges into entry 0 of the
    // base, so size 3 becomes 5, the type stays, and `attach` ends with both door and window.
    EXPECT_EQ(o["generators"][0]["size"], 5);
    EXPECT_EQ(o["generators"][0]["type"], "Grid");
    EXPECT_TRUE(o["generators"][0]["attach"].contains("door"));
    EXPECT_TRUE(o["generators"][0]["attach"].contains("window"));

    // The Camera entry merges into the base's Camera, taking fieldOfView from 60 to 50. The
    // AudioListener, which the base lacks, is added after it.
    const json& comps = o["objects"][0]["components"];
    ASSERT_EQ(comps.size(), 2u);
    EXPECT_EQ(comps[0]["fieldOfView"], 50);
    EXPECT_EQ(comps[0]["farClipPlane"], 300) << "components merge field by field";
    EXPECT_EQ(comps[1]["type"], "AudioListener");

    const json& hall = o["objects"][1];
    ASSERT_EQ(hall["children"].size(), 1u) << "the poster is gone";
    // The patch found the lamp by its id one level down, inside the hall, and gave it a `children`
    // list that the base lamp does not have.
    EXPECT_EQ(hall["children"][0]["position"], json::parse("[1, 2, 3]"));
    EXPECT_EQ(hall["children"][0]["children"][0]["name"], "Bulb");
    EXPECT_EQ(o["objects"].back()["name"], "Fog Horn");
    EXPECT_EQ(f.CountLog(LogLevel::Error), 0);
    EXPECT_EQ(d.files["School"], Base()) << "the base file is untouched";
}

TEST(SceneVariant, AVariantOfAVariantStacks) {
    vtest::Fixture f;
    Docs d;
    d.files["School"] = Base();
    d.files["Calm"] = json::parse(R"({"base": "School", "settings": {"render": {"fog": true}}})");
    // CalmDark does not name School: the fog has to come from Calm and the hall from two levels
    // down. Removing the lamp leaves the poster as the hall's one child.
    d.files["CalmDark"] = json::parse(R"({"base": "Calm", "remove": ["lamp"]})");
    auto out = d.Expand("CalmDark");
    ASSERT_TRUE(out);
    EXPECT_EQ((*out)["settings"]["render"]["fog"], true);
    EXPECT_EQ((*out)["objects"][1]["children"].size(), 1u);
}

TEST(SceneVariant, BadBasesAreRefusedWithALineNamingTheFile) {
    struct Case {
        const char* name;
        const char* doc;
        const char* line;
    };
    const Case cases[] = {
        {"Lost", R"({"base": "Nowhere"})", "its base scene \"Nowhere\" is missing"},
        {"Sneaky", R"({"base": "../School"})", "\"base\" must name a scene"},
        {"Number", R"({"base": 3})", "\"base\" must name a scene"},
        {"A", R"({"base": "B"})", "leads back to itself"},
        {"Deep0", R"({"base": "Deep1"})", "more than 4 deep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vtest::Fixture f;
        Docs d;
        d.files["School"] = Base();
        // Closes the loop for case A: A leads to B and B back to A.
        d.files["B"] = json::parse(R"({"base": "A"})");
        // Deep1 to Deep5 each name the next, and Deep6 is a whole scene. With Deep0 in front the
        // chain does end, but only after six bases, so it is the depth that gets it refused.
        for (int i = 1; i < 6; ++i)
            d.files["Deep" + std::to_string(i)] = {{"base", "Deep" + std::to_string(i + 1)}};
        d.files["Deep6"] = Base();
        d.files[c.name] = json::parse(c.doc);
        EXPECT_EQ(d.Expand(c.name), nullptr);
        EXPECT_TRUE(f.LogContains(c.line, LogLevel::Error));
        EXPECT_TRUE(f.LogContains(std::string("scenes/") + c.name + ".json"));
    }
}

TEST(SceneVariant, UnknownIdsAreReportedAndTheRestStillApplies) {
    vtest::Fixture f;
    Docs d;
    d.files["School"] = Base();
    // The empty generator entry holds position 0 and changes nothing there, which puts the second
    // entry at position 1, where the base has no generator. The misspelt "postr" removes nothing,
    // so the hall keeps both children.
    d.files["Typo"] =
        json::parse(R"({"base": "School", "patch": {"contoller": {"name": "X"}, "lamp": {"name": "Lit"}},
                                      "remove": ["postr"], "generators": [{}, {"size": 1}]})");
    auto out = d.Expand("Typo");
    ASSERT_TRUE(out);
    EXPECT_EQ((*out)["objects"][1]["children"][0]["name"], "Lit");
    EXPECT_EQ((*out)["objects"][1]["children"].size(), 2u);
    EXPECT_TRUE(f.LogContains("\"patch\" names \"contoller\"", LogLevel::Error));
    EXPECT_TRUE(f.LogContains("\"remove\" names \"postr\"", LogLevel::Error));
    EXPECT_TRUE(f.LogContains("generator 1 has no counterpart", LogLevel::Error));
}

TEST(SceneVariant, LoadsAsAWholeSceneThroughTheLoader) {
    vtest::Fixture f;
    f.AddScene("Base", json::parse(R"({"objects": [{"name": "Lamp", "id": "lamp", "position": [0, 9, 0]},
                                                   {"name": "Poster", "id": "poster"}]})"));
    f.AddScene("Variant", json::parse(R"({"base": "Base", "patch": {"lamp": {"position": [0, 4, 0]}},
                                          "remove": ["poster"], "objects": [{"name": "Extra"}]})"));
    ASSERT_TRUE(f.LoadScene("Variant"));
    GameObject* lamp = f.Find("Lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_FLOAT_EQ(lamp->transform().position().y, 4);
    EXPECT_EQ(f.Find("Poster"), nullptr);
    EXPECT_NE(f.Find("Extra"), nullptr);
    f.HideScene("Base");
    // The same variant loaded a moment ago, so the base is needed at each load, and a missing one
    // fails the load rather than giving a partial scene.
    EXPECT_FALSE(f.LoadScene("Variant"));
}

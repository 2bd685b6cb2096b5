// The learning behaviours placed by scene data as the school places them: every field by its name,
// the learning game by its prefab, the teacher and the controller by reference.
#include "LearningScene.h"

#include "engine/core/Reflection.h"

#include <gtest/gtest.h>

using namespace engine;
using json = nlohmann::json;

// Makes the recording teacher known to the scene loader under the plain name the JSON below uses,
// both as a component type and as the component of the msc reference. Without it neither entry
// would have a type to resolve to.
VORTELAK_COMPONENT_NAMED(learntest::RecordingTeacher, "RecordingTeacher");

namespace {

// Builds the smallest scene in which one click can collect a notebook. The camera and the player
// stand at (0, 4, 0) and the notebook at (0, 4, 5), so it lies 5 ahead, inside its openingDistance
// of 10. A "#name" reference points at the object whose "id" is that name, so the two spellings
// must stay in step.
json SceneWithOneNotebook() {
    // With noMath false the pickup goes through the learningGame prefab. The audioDevice reference
    // points back at the notebook's own object, which carries the AudioSource.
    json notebook = {{"type", "NotebookScript"},
                     {"openingDistance", 10},
                     {"gc", {{"ref", "#gc"}, {"component", "GameControllerScript"}}},
                     {"msc", {{"ref", "#morvo"}, {"component", "RecordingTeacher"}}},
                     {"player", {{"ref", "#player"}}},
                     {"learningGame", {{"prefab", "LearningGame"}}},
                     {"audioDevice", {{"ref", "#book"}, {"component", "AudioSource"}}},
                     {"noMath", false},
                     {"respawnTime", 0},
                     {"up", false}};
    // The null entries must load without complaint too; popupText is the one the test later reads
    // through.
    json popup = {{"type", "NotebookPopupAnim"},
                  {"popupText", {{"ref", "#popup"}, {"component", "Text"}}},
                  {"rectTransform", {{"ref", "#popup"}, {"component", "RectTransform"}}},
                  {"canvasGroup", nullptr},
                  {"audioSource", nullptr},
                  {"popupSound", nullptr}};
    return {
        {"objects",
         json::array({
             {{"name", "Main Camera"},
              {"tag", "MainCamera"},
              {"position", {0, 4, 0}},
              {"components", json::array({{{"type", "Camera"}}})}},
             {{"name", "Player"},
              {"id", "player"},
              {"tag", "Player"},
              {"position", {0, 4, 0}},
              {"components", json::array({{{"type", "CharacterController"}}, {{"type", "PlayerScript"}}})}},
             {{"name", "GameController"},
              {"id", "gc"},
              {"components",
               json::array({{{"type", "AudioSource"}, {"playOnAwake", false}},
                            {{"type", "GameControllerScript"},
                             {"player", {{"ref", "#player"}, {"component", "PlayerScript"}}}}})}},
             {{"name", "Morvo"},
              {"id", "morvo"},
              {"components", json::array({{{"type", "RecordingTeacher"}}})}},
             {{"name", "Notebook"},
              {"id", "book"},
              {"tag", "Notebook"},
              {"position", {0, 4, 5}},
              {"components", json::array({{{"type", "BoxCollider"}},
                                          {{"type", "AudioSource"}, {"playOnAwake", false}},
                                          notebook})}},
             {{"name", "Canvas"},
              {"components", json::array({{{"type", "Canvas"}}, {{"type", "RectTransform"}}})},
              {"children",
               json::array({{{"name", "VortelakText"},
                             {"id", "popup"},
                             {"components",
                              json::array({{{"type", "RectTransform"}}, {{"type", "Text"}}, popup})}}})}},
         })}};
}

} // namespace

// Loads the scene, then collects one notebook after two have been counted, because the third is
// the first whose learning game angers the teacher.
TEST(LearningSceneData, ANotebookPlacedByNameCollectsThroughThePrefab) {
    vtest::Fixture f;
    f.AddScene("Hall", SceneWithOneNotebook());
    ASSERT_TRUE(f.LoadScene("Hall")) << "every field is known by its name and every reference resolves";
    auto* gc = FindObjectOfType<GameControllerScript>();
    auto* teacher = FindObjectOfType<learntest::RecordingTeacher>();
    auto* book = FindObjectOfType<NotebookScript>();
    auto* popup = FindObjectOfType<NotebookPopupAnim>();
    ASSERT_TRUE(gc && teacher && book && popup);
    // The JSON gives the teacher no controller, so it is set by hand before a frame runs.
    teacher->gc = gc;
    // The reference must lead to the prefab's template, from which a pickup makes its own game,
    // and not to an object living in the scene.
    EXPECT_TRUE(book->learningGame && book->learningGame->isTemplate());
    EXPECT_EQ(book->player.get(), &f.Find("Player")->transform());
    f.Step();
    // Two are counted beforehand, so the click below brings the count to 3.
    gc->SetNotebooks(2);

    // The button is held for exactly one frame, which makes a single click.
    f.input().SetMouseButton(0, true);
    f.Step();
    f.input().SetMouseButton(0, false);
    EXPECT_EQ(gc->notebooks(), 3);
    EXPECT_EQ(popup->popupText->text, "VORTELAK!");
    // The learning game made in the click's frame has its first frame here; the teacher's call
    // can't be expected any earlier.
    f.Step();
    ASSERT_EQ(teacher->calls.size(), 1u) << "the prefab's learning game angered the teacher";
    EXPECT_EQ(teacher->calls[0].value, 1.0f);
    EXPECT_TRUE(gc->spoopMode);
    // The search takes in inactive objects, so a game that was only switched off and not destroyed
    // would fail here.
    EXPECT_EQ(FindObjectOfType<MathGameScript>(true), nullptr);
    // A line at any level that names either behaviour fails the test, so warnings about a field or
    // a reference count as well as errors.
    for (const LogLine& l : f.log()) {
        EXPECT_EQ(l.text.find("NotebookScript"), std::string::npos) << l.text;
        EXPECT_EQ(l.text.find("MathGameScript"), std::string::npos) << l.text;
    }
}

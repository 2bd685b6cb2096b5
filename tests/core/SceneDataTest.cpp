/*
 * Follows scene data from JSON to living objects: component fields are filled by their reflected
 * names, references are resolved to objects and components, and events are bound to methods. The
 * same reflected fields drive Instantiate, which copies an object tree and redirects references
 * that point inside it. Scenes come either from a document handed to the fixture or from files
 * written into a private content folder, and the remaining tests cover bad names and damaged data.
 * Holder carries the fields under test and notes the calls it receives.
 */
#include "Fixture.h"

#include "engine/core/Event.h"
#include "engine/core/Paths.h"
#include "engine/core/Reflection.h"
#include "engine/data/SceneFile.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace engine;
using nlohmann::json;

namespace {

enum class Mood { Calm, Angry, Furious };

// Has one field for each kind of value the scene data can express. The defaults differ from the
// values in SceneDoc, so a field that was not filled is noticed.
class Holder : public Behaviour {
public:
    // The default of 3 is also what must remain when the scene data gives a value of the wrong
    // type.
    int count = 3;
    float speed = 1.5f;
    bool flag = false;
    std::string text = "x";
    Vector3 offset{0, 0, 0};
    Color tint{1, 1, 1, 1};
    Mood mood = Mood::Calm;
    std::vector<float> values;
    Ref<GameObject> other;
    Ref<Transform> place;
    Ref<Holder> peer;
    std::vector<Ref<Transform>> spots;
    Ref<GameObject> prefab;
    Event<> onPoke;
    Event<std::string> onSay;
    // Not described in Reflect, so scene data cannot fill it; its entries come from Poke and Say.
    std::vector<std::string> heard;

    void Poke() { heard.push_back("poke"); }
    void Say(std::string s) { heard.push_back("say:" + s); }
    void SetCount(int c) { count = c; }

    static void Reflect(TypeBuilder<Holder>& t) {
        t.field("count", &Holder::count)
            .field("speed", &Holder::speed)
            .field("flag", &Holder::flag)
            .field("text", &Holder::text)
            .field("offset", &Holder::offset)
            .field("tint", &Holder::tint)
            .field("mood", &Holder::mood)
            .field("values", &Holder::values)
            .field("other", &Holder::other)
            .field("place", &Holder::place)
            .field("peer", &Holder::peer)
            .field("spots", &Holder::spots)
            .field("prefab", &Holder::prefab)
            .field("onPoke", &Holder::onPoke)
            .field("onSay", &Holder::onSay)
            .method("Poke", &Holder::Poke)
            .method("Say", &Holder::Say)
            .method("SetCount", &Holder::SetCount);
    }
};

// Exists to show that fields described by a base type and by the type itself are both handled on
// the same component.
class Special : public Holder {
public:
    int extra = 0;
    static void Reflect(TypeBuilder<Special>& t) { t.inherit<Holder>().field("extra", &Special::extra); }
};

} // namespace

// The texts stand in the order of the enumerators, so "Angry" in scene data becomes Mood::Angry.
// The unnamed namespace is closed around the registrations and opened again after them.
VORTELAK_ENUM(Mood, "Calm", "Angry", "Furious")
VORTELAK_COMPONENT(Holder);
VORTELAK_COMPONENT(Special);

namespace {

// Controller comes first but refers to Player and School, which are described after it, so
// references can be resolved only once all objects exist. The entries of onSay show three ways to
// write a call: an object with target, component and method, a short "object/component.method"
// text, and that text with a fixed argument.
json SceneDoc() {
    return json::parse(R"({
      "settings": {"render": {"fog": true}},
      "objects": [
        {"name": "Controller", "id": "ctl", "tag": "GameController", "layer": 8, "static": true,
         "position": [1, 2, 3], "rotation": [0, 90, 0],
         "components": [{"type": "Holder", "count": 7, "speed": 2.5, "flag": true, "text": "ağaç",
                         "offset": [1, 0, -1], "tint": [1, 0, 0], "mood": "Angry", "values": [1, 2, 3],
                         "other": {"ref": "Player"}, "place": {"ref": "School/Hall/Spot"},
                         "peer": {"ref": "#pl", "component": "Holder"},
                         "spots": [{"ref": "School/Hall/Spot"}, {"ref": "School/Room"}],
                         "onPoke": [{"target": {"ref": "Player"}, "component": "Holder", "method": "Poke"},
                                    {"target": {"ref": "Player"}, "component": "Holder", "method": "SetCount", "arg": 42}],
                         "onSay": [{"target": {"ref": "Player"}, "component": "Holder", "method": "Say"},
                                   "Player/Holder.Poke", {"call": "Player/Holder.Say", "arg": "sabit"}]}]},
        {"name": "Player", "id": "pl", "tag": "Player", "components": [{"type": "Holder"}]},
        {"name": "School", "active": false, "children": [
          {"name": "Hall", "children": [{"name": "Spot", "position": [5, 0, 80]}]},
          {"name": "Room"}]}
      ]})");
}

TEST(SceneDataTest, FieldsReferencesAndSettingsAreFilled) {
    vtest::Fixture f;
    f.AddScene("T", SceneDoc());
    ASSERT_TRUE(f.LoadScene("T"));
    GameObject* c = f.Find("Controller");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->tag, "GameController");
    EXPECT_EQ(c->layer, 8);
    EXPECT_TRUE(c->isStatic);
    EXPECT_FLOAT_EQ(c->transform().position().z, 3);
    // Turning 90 degrees about the vertical axis makes forward point along +x. The small tolerance
    // allows for rounding in the rotation.
    EXPECT_NEAR(glm::length(c->transform().forward() - Vector3(1, 0, 0)), 0, 1e-5);
    auto* h = c->GetComponent<Holder>();
    ASSERT_TRUE(h);
    EXPECT_EQ(h->count, 7);
    EXPECT_FLOAT_EQ(h->speed, 2.5f);
    EXPECT_TRUE(h->flag);
    EXPECT_EQ(h->text, "ağaç");
    EXPECT_EQ(h->offset, Vector3(1, 0, -1));
    // The scene gives three numbers for tint; the missing fourth one, alpha, becomes 1.
    EXPECT_EQ(h->tint, Color(1, 0, 0, 1));
    EXPECT_EQ(h->mood, Mood::Angry);
    EXPECT_EQ(h->values, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(h->other.get(), f.Find("Player"));
    ASSERT_TRUE(h->place);
    // Spot lies under School, which the scene marks as inactive.
    EXPECT_EQ(h->place->gameObject().name, "Spot") << "references reach inactive objects";
    // Found by id: "#pl" names the object whose id is "pl", and the component entry picks its
    // Holder.
    EXPECT_EQ(h->peer.get(), f.Find("Player")->GetComponent<Holder>());
    ASSERT_EQ(h->spots.size(), 2u);
    EXPECT_EQ(h->spots[1]->gameObject().name, "Room");
    EXPECT_TRUE(f.engine().activeScene().settings["render"]["fog"].get<bool>());
}

TEST(SceneDataTest, EventsCallBoundMethodsWithConstantOrEventArguments) {
    vtest::Fixture f;
    f.AddScene("T", SceneDoc());
    ASSERT_TRUE(f.LoadScene("T"));
    auto* h = f.Find("Controller")->GetComponent<Holder>();
    auto* p = f.Find("Player")->GetComponent<Holder>();
    int codeCalls = 0;
    h->onPoke.AddListener([&] { ++codeCalls; });
    h->onPoke.Invoke();
    h->onSay.Invoke("merhaba");
    // Invoking onPoke gives "poke" and sets the count to 42. Invoking onSay then runs its three
    // calls in order: Say gets the event's own text, Poke takes no argument and ignores it, and
    // the last Say gets the fixed "sabit" in place of "merhaba".
    EXPECT_EQ(p->heard, (std::vector<std::string>{"poke", "say:merhaba", "poke", "say:sabit"}));
    EXPECT_EQ(p->count, 42);
    EXPECT_EQ(codeCalls, 1);
    Destroy(&p->gameObject());
    f.Step();
    h->onPoke.Invoke(); // the target is gone: nothing happens, nothing crashes
    // The listener added in code still runs, so a lost target ends only the calls bound to it and
    // not the whole event.
    EXPECT_EQ(codeCalls, 2);
}

TEST(SceneDataTest, UnknownNamesAreReportedAndLoadingGoesOn) {
    vtest::Fixture f;
    f.AddScene("Bad", json::parse(R"({"objects": [
        {"name": "A", "components": [{"type": "NoSuchBehaviour"}, {"type": "Holder", "nope": 1, "count": "x",
                                      "other": {"ref": "Missing/Path"}, "peer": {"ref": "B", "component": "Holder"}}]},
        {"name": "B"},
        {"prefab": "NoSuchPrefab", "name": "C"}]})"));
    // The result is false because problems were reported, even though the scene is built as far as
    // possible.
    EXPECT_FALSE(f.LoadScene("Bad"));
    EXPECT_TRUE(f.LogContains("NoSuchBehaviour"));
    EXPECT_TRUE(f.LogContains("unknown field \"nope\""));
    EXPECT_TRUE(f.LogContains("bad value \"x\""));
    EXPECT_TRUE(f.LogContains("Missing/Path"));
    // This one comes from peer: object B exists but has no Holder, which is a different error from
    // a path that leads nowhere.
    EXPECT_TRUE(f.LogContains("no such component"));
    EXPECT_TRUE(f.LogContains("NoSuchPrefab"));
    EXPECT_TRUE(f.LogContains("scenes/Bad.json")) << "errors name the file";
    EXPECT_TRUE(f.Find("A") && f.Find("B") && f.Find("C")) << "what can be built is kept";
    // The text "x" cannot become an int, so the field keeps its default.
    EXPECT_EQ(f.Find("A")->GetComponent<Holder>()->count, 3);
}

TEST(SceneDataTest, InstantiateCopiesFieldsAndRemapsInnerReferences) {
    vtest::Fixture f;
    GameObject* root = f.Create("Notebook");
    GameObject* child = f.Create("Popup", &root->transform());
    GameObject* outside = f.Create("Controller");
    auto* h = root->AddComponent<Special>();
    h->count = 9;
    h->extra = 5;
    h->place = &child->transform();
    h->other = outside;
    h->peer = h;
    // The bound call targets the original's own component, so it has to be redirected like any
    // other inner reference. Otherwise poking the copy would add an entry to the original.
    PersistentCall call;
    call.target = h;
    call.method = "Poke";
    h->onPoke.persistent.push_back(call);
    child->SetActive(false);

    GameObject* copy = Instantiate(root, Vector3(10, 0, 5), Euler(0, 180, 0));
    ASSERT_TRUE(copy);
    auto* hc = copy->GetComponent<Special>();
    ASSERT_TRUE(hc);
    EXPECT_EQ(hc->count, 9);
    EXPECT_EQ(hc->extra, 5) << "inherited and own fields are copied";
    EXPECT_EQ(copy->transform().position(), Vector3(10, 0, 5));
    ASSERT_TRUE(hc->place);
    // The original child is called Popup as well, so the check compares addresses and not names.
    EXPECT_EQ(&hc->place->gameObject(), &copy->transform().GetChild(0)->gameObject())
        << "inner reference remapped";
    EXPECT_EQ(hc->other.get(), outside) << "outer reference kept";
    EXPECT_EQ(hc->peer.get(), hc) << "self reference points at the copy";
    EXPECT_FALSE(copy->transform().GetChild(0)->gameObject().activeSelf());
    hc->onPoke.Invoke();
    EXPECT_EQ(hc->heard, (std::vector<std::string>{"poke"}));
    // Shows that the call reached the copy alone.
    EXPECT_TRUE(h->heard.empty());
}

TEST(SceneDataTest, FieldsAreSetBeforeStartOfAnInstantiatedCopy) {
    struct Checker : Behaviour {
        int seenAtStart = -1;
        int value = 0;
        void Start() override { seenAtStart = value; }
    };
    vtest::Fixture f;
    GameObject* t = f.Create("T");
    GameObject* copy = Instantiate(t);
    // The component is added to an object that is already live, and value is set afterwards. That
    // works because Start waits for the next step instead of running inside AddComponent.
    auto* c = copy->AddComponent<Checker>();
    c->value = 11;
    f.Step();
    EXPECT_EQ(c->seenAtStart, 11);
}

TEST(SceneDataTest, PrefabsFromFilesWithOverrides) {
    vtest::Fixture f;
    namespace fs = std::filesystem;
    // A private content folder with one prefab and one scene.
    const std::string content = f.dataDir() + "/content";
    fs::create_directories(content + "/prefabs");
    fs::create_directories(content + "/scenes");
    {
        // The count of 1 is the prefab's own value, and "Glow" names a child, so each instance
        // must find its own child and not that of another instance.
        std::ofstream(content + "/prefabs/Book.json") << R"({"tag": "Notebook", "components": [
          {"type": "Holder", "count": 1, "place": {"ref": "Glow"}, "peer": {"ref": "", "component": "Holder"}}],
          "children": [{"name": "Glow"}]})";
    }
    {
        // Book A overrides the count with 5 while Book B keeps 1. Spawner refers to the prefab
        // itself, not to an instance placed in the scene.
        std::ofstream(content + "/scenes/Lib.json") << R"({"objects": [
          {"prefab": "Book", "name": "Book A", "position": [1, 0, 0], "components": [{"type": "Holder", "count": 5}]},
          {"prefab": "Book", "name": "Book B"},
          {"name": "Spawner", "components": [{"type": "Holder", "prefab": {"prefab": "Book"}}]}]})";
    }
    // Must be set before loading, since both the scene and its prefab are looked up below this
    // folder.
    engine::Paths::content = content;
    ASSERT_TRUE(f.LoadScene("Lib"));
    GameObject* a = f.Find("Book A");
    GameObject* b = f.Find("Book B");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->tag, "Notebook");
    EXPECT_EQ(a->GetComponent<Holder>()->count, 5);
    EXPECT_EQ(b->GetComponent<Holder>()->count, 1);
    // Without merging, Book A would carry two Holders, one with count 1 and one with count 5.
    EXPECT_EQ(a->GetComponents<Holder>().size(), 1u) << "an override merges into the prefab's component";
    EXPECT_EQ(&a->GetComponent<Holder>()->place->gameObject(), &a->transform().GetChild(0)->gameObject());
    // The prefab's peer must end up as the Holder of the same instance.
    EXPECT_EQ(a->GetComponent<Holder>()->peer.get(), a->GetComponent<Holder>());
    auto* spawner = f.Find("Spawner")->GetComponent<Holder>();
    ASSERT_TRUE(spawner->prefab);
    EXPECT_TRUE(spawner->prefab->isTemplate());
    // The two are Book A and Book B. The template has the same tag through the prefab but is left
    // out, and the copy made from it below raises the count to 3.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Notebook").size(), 2u) << "templates are not in searches";
    GameObject* c = Instantiate(spawner->prefab.get(), Vector3(0), Quaternion(1, 0, 0, 0));
    EXPECT_FALSE(c->isTemplate());
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Notebook").size(), 3u);
}

TEST(SceneDataTest, UnsafeSceneNamesAreNotLoaded) {
    // Covers names with either kind of slash, an empty name and a leading dot.
    for (const char* name : {"../etc/passwd", "a/b", "", ".hidden", "x\\y"}) {
        EXPECT_FALSE(SceneFile::IsSafeName(name)) << name;
    }
    // Letters outside ASCII are allowed; the rule is about path characters and not about the
    // alphabet.
    EXPECT_TRUE(SceneFile::IsSafeName("TirvnınTaKendisi"));
    vtest::Fixture f;
    // Joined to the scenes folder, this path would lead straight back into it. The name is refused
    // all the same, and the log reports it as a scene that does not exist.
    f.engine().LoadScene("../scenes/School");
    EXPECT_TRUE(f.LogContains("does not exist", LogLevel::Error));
}

TEST(SceneDataTest, DamagedSceneFileIsALoggedError) {
    vtest::Fixture f;
    namespace fs = std::filesystem;
    const std::string content = f.dataDir() + "/content";
    fs::create_directories(content + "/scenes");
    { std::ofstream(content + "/scenes/Broken.json") << "{\"objects\": [ {"; }
    engine::Paths::content = content;
    // The file stops in the middle of an object, so parsing fails, and that must end as a false
    // result and a log line instead of an exception leaving LoadScene.
    EXPECT_FALSE(f.LoadScene("Broken"));
    EXPECT_TRUE(f.LogContains("not valid JSON", LogLevel::Error));
}

} // namespace

/*
 * Exercises the five item slots of the game controller: collecting, losing, selecting and using
 * items, and the HUD that follows them. A typical test writes the slots directly, places a target
 * ahead of the player, and sends a right click through the input system. The outcome is then read
 * from the slot, which is emptied when the item was used and unchanged when it was not, and from
 * the player, the sound source or a fake character. Time must be running for a click or the wheel
 * to have an effect.
 */
#include "PlayScene.h"

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "src/common/Items.h"
#include "src/common/Tags.h"
#include "src/game/FirstPrizeLink.h"
#include "src/game/PrincipalLink.h"
#include "src/player/PlaytimeLink.h"

#include <gtest/gtest.h>

using namespace engine;
using gametest::PlayScene;

namespace {

// Steps once so that the scripts have started before a test touches them, then sets the time scale
// to 1, because items are not used while time is stopped.
struct InventoryScene : PlayScene {
    InventoryScene() {
        f.Step();
        Time::timeScale = 1;
    }
    // Overwrites the slots without going through CollectItem, so the selected index stays as it
    // was.
    void Fill(std::array<Item, 5> ids) { gc->item = ids; }
    /// A solid box named `name` straight ahead of the eye, its centre `distance` units from the player.
    GameObject* Ahead(const std::string& name, float distance, const std::string& tag = "Untagged") {
        GameObject* go = f.Create(name);
        go->tag = tag;
        go->transform().SetPosition(player->transform().position() + Vector3(0, 0, distance));
        go->AddComponent<BoxCollider>();
        return go;
    }
    // Press and release get a frame each, so one call is one click and the next call starts with
    // the button up.
    void ClickRight() {
        f.input().SetMouseButton(1, true);
        f.Step();
        f.input().SetMouseButton(1, false);
        f.Step();
    }
    // The axis is set for a single frame and then zeroed, so one call moves the selection by one
    // slot.
    void Wheel(float v) {
        f.input().SetAxis("Mouse ScrollWheel", v);
        f.Step();
        f.input().SetAxis("Mouse ScrollWheel", 0);
        f.Step();
    }
};

// Logs both kinds of call in one list, so a test can check their order as well as their number.
struct FakePrincipal : PrincipalLink {
    std::vector<std::string> calls;
    void QueueLine(const std::shared_ptr<AudioClip>& clip) override {
        calls.push_back("queue " + (clip ? clip->name() : std::string("null")));
    }
    void Summoned() override { calls.push_back("summoned"); }
};
struct FakePlaytime : PlaytimeLink {
    int disappointed = 0;
    float PlayCool() const override { return 0; }
    void Disappoint() override { ++disappointed; }
};
struct FakeFirstPrize : FirstPrizeLink {
    int crazy = 0;
    void GoCrazy() override { ++crazy; }
};

} // namespace

TEST(Inventory, ItemTableNamesAndPickups) {
    EXPECT_EQ(Items::kTable.size(), 13u);
    // Position must equal id, so that an entry can be found by using the id as an index. The valid
    // ids run from 0 to 12.
    for (size_t i = 0; i < Items::kTable.size(); ++i)
        EXPECT_EQ(static_cast<size_t>(Items::kTable[i].id), i) << "the table is in id order";
    EXPECT_EQ(Items::ForPickup("Pickup_Quarter"), Item::Quarter);
    EXPECT_EQ(Items::ForPickup("Pickup_WD-3D"), Item::DoorSpray);
    EXPECT_EQ(Items::ForPickup("Pickup_ChalkEraser"), Item::ChalkEraser);
    EXPECT_EQ(Items::ForPickup("Door"), Item::Nothing);
    InventoryScene s;
    EXPECT_EQ(s.gc->ItemName(Item::Nothing), "Hiçbir Şey.");
    EXPECT_EQ(s.gc->ItemName(Item::Key), "Müdüş'ün Odasının Anahtarı");
    // 13 is the first id past the table and -1 lies below it. Both give the plain "Nothing", which
    // differs from the table's own name for an empty slot.
    EXPECT_EQ(s.gc->ItemName(static_cast<Item>(13)), "Nothing");
    EXPECT_EQ(s.gc->ItemName(static_cast<Item>(-1)), "Nothing");
}

TEST(Inventory, TakingFillsTheFirstEmptySlotThenReplacesTheSelectedOne) {
    InventoryScene s;
    s.Fill({Item::Chocolate, Item::Nothing, Item::Key, Item::Nothing, Item::Nothing});
    // Slots 1, 3 and 4 are empty, so the clock goes to slot 1 even though slot 0 is selected.
    s.gc->CollectItem(Item::AlarmClock);
    EXPECT_EQ(s.gc->item, (std::array<Item, 5>{Item::Chocolate, Item::AlarmClock, Item::Key, Item::Nothing,
                                               Item::Nothing}));
    s.Fill({Item::Chocolate, Item::DoorLock, Item::Key, Item::Soda, Item::Tape});
    // The number in the method name is the zero-based index. With no slot empty, the key in slot 2
    // gives way to the scissors.
    s.gc->SelectSlot2();
    s.gc->CollectItem(Item::Scissors);
    EXPECT_EQ(s.gc->item,
              (std::array<Item, 5>{Item::Chocolate, Item::DoorLock, Item::Scissors, Item::Soda, Item::Tape}));
    EXPECT_EQ(s.gc->itemSelected, 2);
}

TEST(Inventory, LoseItemEmptiesASlotAndIgnoresBadIndices) {
    InventoryScene s;
    s.Fill({Item::Chocolate, Item::DoorLock, Item::Key, Item::Soda, Item::Tape});
    s.gc->LoseItem(1);
    // Valid indices are 0 to 4, so 5 and -1 probe just past each end and must change nothing.
    s.gc->LoseItem(5);
    s.gc->LoseItem(-1);
    EXPECT_EQ(s.gc->item,
              (std::array<Item, 5>{Item::Chocolate, Item::Nothing, Item::Key, Item::Soda, Item::Tape}));
}

TEST(Inventory, WheelWrapsAndNumberKeysSelect) {
    InventoryScene s;
    EXPECT_EQ(s.gc->itemSelected, 0);
    s.Wheel(0.1f); // up: previous slot
    EXPECT_EQ(s.gc->itemSelected, 4);
    s.Wheel(-0.1f); // down: next slot
    EXPECT_EQ(s.gc->itemSelected, 0);
    s.Wheel(-0.1f);
    EXPECT_EQ(s.gc->itemSelected, 1);
    const char* keys[] = {"1", "2", "3", "4", "5"};
    // Counting down from 4 makes each press change the selection, since the wheel left it at 1.
    for (int i = 4; i >= 0; --i) {
        s.PressKey(keys[i]);
        EXPECT_EQ(s.gc->itemSelected, i);
    }
    // The first key in order wins when several go down together.
    s.f.input().Hold("4");
    // Key 2 goes down second and still wins, so the order of the keys decides, not the order of
    // the presses.
    s.f.input().Hold("2");
    s.f.Step();
    EXPECT_EQ(s.gc->itemSelected, 1);
}

TEST(Inventory, QuarterBuysIntoTheFirstEmptySlotOnlyWithinReach) {
    struct Case {
        const char* machine;
        float distance;
        std::array<Item, 5> expected;
    };
    // The quarter is spent from slot 2 and the purchase lands in slot 0, the first empty one.
    // Reach is measured to the object's position and includes exactly 10. At 10.5 the near face of
    // the box is within 10 but its centre is not, so the quarter stays.
    const Case cases[] = {
        {"BSODAMachine", 9.5f, {Item::Soda, Item::Tape, Item::Nothing, Item::AlarmClock, Item::DoorSpray}},
        {"ZestyMachine",
         10.0f,
         {Item::Chocolate, Item::Tape, Item::Nothing, Item::AlarmClock, Item::DoorSpray}},
        {"BSODAMachine",
         10.5f,
         {Item::Nothing, Item::Tape, Item::Quarter, Item::AlarmClock,
          Item::DoorSpray}}, // hit point within 10, object beyond: kept
        {"PayPhone",
         5.0f,
         {Item::Nothing, Item::Tape, Item::Quarter, Item::AlarmClock,
          Item::DoorSpray}}, // no tape player on it
        {"Wall", 5.0f, {Item::Nothing, Item::Tape, Item::Quarter, Item::AlarmClock, Item::DoorSpray}},
    };
    for (const Case& c : cases) {
        // A new scene for each case keeps an earlier machine from standing in the way of the ray.
        InventoryScene s;
        s.Ahead(c.machine, c.distance);
        s.Fill({Item::Nothing, Item::Tape, Item::Quarter, Item::AlarmClock, Item::DoorSpray});
        s.gc->SelectSlot2();
        s.f.Step();
        s.ClickRight();
        EXPECT_EQ(s.gc->item, c.expected) << c.machine << " at " << c.distance;
    }
}

TEST(Inventory, NothingIsUsedWhileTimeIsStopped) {
    InventoryScene s;
    s.Ahead("BSODAMachine", 5);
    s.Fill({Item::Quarter, Item::Nothing, Item::Nothing, Item::Nothing, Item::Nothing});
    s.f.Step();
    s.gc->PauseGame();
    s.ClickRight();
    EXPECT_EQ(s.gc->item[0], Item::Quarter);
    // Scrolling up from slot 0 would wrap to slot 4, so a selection still at 0 proves that the
    // wheel was ignored.
    s.Wheel(0.1f);
    EXPECT_EQ(s.gc->itemSelected, 0);
}

TEST(Inventory, DoorSprayIsUsedOnAnyDoorTaggedObjectInReach) {
    for (float distance : {6.0f, 12.0f}) {
        InventoryScene s;
        // The clip lasts a second so that the source still counts as playing after the two frames
        // of ClickRight.
        s.gc->aud_Spray = gametest::Clip("spray");
        s.Ahead("ClassDoor", distance, "Door");
        s.Fill({Item::DoorSpray, Item::Nothing, Item::Nothing, Item::Nothing, Item::Nothing});
        s.f.Step();
        s.ClickRight();
        EXPECT_EQ(s.gc->item[0], distance <= 10 ? Item::Nothing : Item::DoorSpray) << distance;
        EXPECT_EQ(s.gc->audioDevice->isPlaying(), distance <= 10) << distance;
    }
}

TEST(Inventory, DoorSprayFindsASchoolDoorByTheTagOnItsRoot) {
    // The school's door: the tag on a root that the aiming ray skips, the ray meets an untagged child.
    InventoryScene s;
    s.gc->aud_Spray = gametest::Clip("spray");
    GameObject* door = s.f.Create("Door 1");
    door->tag = Tags::Door;
    door->layer = Layers::IgnoreRaycast;
    door->transform().SetPosition(s.player->transform().position() + Vector3(0, 0, 6));
    door->AddComponent<BoxCollider>()->isTrigger = true;
    GameObject* click = s.f.Create("Trigger", &door->transform());
    // The ray can meet just this untagged trigger, so the controller has to look from the hit
    // object up to its root to find the door tag.
    click->AddComponent<BoxCollider>()->isTrigger = true;
    s.Fill({Item::DoorSpray, Item::Nothing, Item::Nothing, Item::Nothing, Item::Nothing});
    s.f.Step();
    s.ClickRight();
    EXPECT_EQ(s.gc->item[0], Item::Nothing);
    EXPECT_TRUE(s.gc->audioDevice->isPlaying());
}

TEST(Inventory, ChocolateDoublesStaminaAndWhistleIsAlwaysUsed) {
    InventoryScene s;
    s.player->maxStamina = 100;
    s.Fill({Item::Chocolate, Item::Whistle, Item::Nothing, Item::Nothing, Item::Nothing});
    s.ClickRight();
    EXPECT_EQ(s.gc->item[0], Item::Nothing);
    // Twice the maximum of 100 is 200. The bound of 199 leaves room for a small change in the
    // frames after use.
    EXPECT_GT(s.player->stamina, 199.0f);
    // This scene has no principal set, and the whistle must still sound and be spent.
    s.gc->aud_Whistle = gametest::Clip("whistle");
    s.gc->SelectSlot1();
    s.ClickRight();
    EXPECT_EQ(s.gc->item[1], Item::Nothing);
    EXPECT_TRUE(s.gc->audioDevice->isPlaying());
}

TEST(Inventory, SodaSpraysACopyAndRaisesDrinkGuilt) {
    InventoryScene s;
    // The original is kept with the engine's templates, apart from the scene, so the Find below is
    // meant to return the spawned copy.
    GameObject* jet = s.f.engine().CreateObjectIn(s.f.engine().templates(), "BSODA_Spray");
    s.gc->bsodaSpray = jet;
    s.Fill({Item::Soda, Item::Nothing, Item::Nothing, Item::Nothing, Item::Nothing});
    s.ClickRight();
    EXPECT_EQ(s.gc->item[0], Item::Nothing);
    GameObject* copy = s.f.Find("BSODA_Spray");
    ASSERT_NE(copy, nullptr);
    EXPECT_NEAR(Distance(copy->transform().position(), s.player->transform().position()), 0.0f, 1e-3f);
    EXPECT_EQ(s.player->guiltType, "drink");
    // A lower bound is used because another frame runs between using the soda and this check.
    EXPECT_GT(s.player->guilt, 0.9f);
}

TEST(Inventory, ScissorsEndTheJumpRopeWhereverThePlayerAims) {
    InventoryScene s;
    s.player->ActivateJumpRope();
    s.Fill({Item::Scissors, Item::Nothing, Item::Nothing, Item::Nothing, Item::Nothing});
    s.ClickRight();
    EXPECT_FALSE(s.player->jumpRope);
    EXPECT_EQ(s.gc->item[0], Item::Nothing);
    s.Fill({Item::Scissors, Item::Nothing, Item::Nothing, Item::Nothing, Item::Nothing});
    // This box has the robot's name but no FirstPrizeLink component, so the name alone must not
    // spend the scissors.
    s.Ahead("1st Prize", 30);
    s.f.Step();
    s.ClickRight();
    EXPECT_EQ(s.gc->item[0], Item::Scissors)
        << "a look-alike without the hugging character's behaviour leaves them";
}

TEST(Inventory, ScissorsCutTheRopeAndDisappointPlaytimeOrStunTheRobotAtAnyDistance) {
    InventoryScene s;
    auto* girl = s.f.Create("Playtime")->AddComponent<FakePlaytime>();
    s.gc->playtimeScript = girl;
    GameObject* robot = s.Ahead("1st Prize", 60);
    auto* prize = robot->AddComponent<FakeFirstPrize>();
    s.f.Step();
    // The robot is already straight ahead while the rope is active, so this click shows that the
    // rope takes precedence.
    s.player->ActivateJumpRope();
    s.Fill({Item::Scissors, Item::Nothing, Item::Nothing, Item::Nothing, Item::Nothing});
    s.ClickRight();
    EXPECT_FALSE(s.player->jumpRope);
    EXPECT_EQ(girl->disappointed, 1);
    EXPECT_EQ(prize->crazy, 0) << "during the rope the scissors are for the rope only";
    s.Fill({Item::Scissors, Item::Nothing, Item::Nothing, Item::Nothing, Item::Nothing});
    s.ClickRight();
    EXPECT_EQ(prize->crazy, 1) << "60 units away is still in range";
    EXPECT_EQ(s.gc->item[0], Item::Nothing);
    EXPECT_EQ(girl->disappointed, 1);
    s.Fill({Item::Scissors, Item::Nothing, Item::Nothing, Item::Nothing, Item::Nothing});
    // Moves the robot 40 units sideways, off the forward ray, so it is nearer than before but no
    // longer aimed at.
    robot->transform().SetPosition(s.player->transform().position() + Vector3(40, 0, 0));
    s.f.Step();
    s.ClickRight();
    EXPECT_EQ(s.gc->item[0], Item::Scissors) << "aimed at nothing, the scissors are kept";
    EXPECT_EQ(prize->crazy, 1);
}

TEST(Inventory, WhistleQueuesTheAnswerThenSummonsAnActivePrincipal) {
    InventoryScene s;
    GameObject* head = s.f.Create("Principal of the Thing");
    auto* link = head->AddComponent<FakePrincipal>();
    s.gc->principal = head;
    s.gc->aud_Coming = gametest::Clip("coming");
    // The first whistle is blown with the principal active, the second after the object is
    // switched off. The call list must stay at two entries while both slots end up empty.
    s.Fill({Item::Whistle, Item::Whistle, Item::Nothing, Item::Nothing, Item::Nothing});
    s.ClickRight();
    EXPECT_EQ(link->calls, (std::vector<std::string>{"queue coming", "summoned"}));
    EXPECT_EQ(s.gc->item[0], Item::Nothing);
    head->SetActive(false);
    s.gc->SelectSlot1();
    s.ClickRight();
    EXPECT_EQ(link->calls.size(), 2u) << "an inactive principal is not called";
    EXPECT_EQ(s.gc->item[1], Item::Nothing) << "the whistle is used up in any case";
}

TEST(Inventory, ChalkCloudRisesAboveThePlayerAndLetsThePlayerThrough) {
    InventoryScene s;
    GameObject* cloudTemplate = s.f.engine().CreateObjectIn(s.f.engine().templates(), "ChalkCloud");
    auto* box = cloudTemplate->AddComponent<BoxCollider>();
    box->isTrigger = true;
    // The controller holds the template by its collider, not by its object, and the whole object
    // is still expected to be copied.
    s.gc->ChalkCloud = box;
    s.Fill({Item::ChalkEraser, Item::Nothing, Item::Nothing, Item::Nothing, Item::Nothing});
    s.ClickRight();
    EXPECT_EQ(s.gc->item[0], Item::Nothing);
    GameObject* cloud = s.f.Find("ChalkCloud");
    ASSERT_NE(cloud, nullptr);
    EXPECT_NEAR(cloud->transform().position().y, s.player->transform().position().y + 1, 1e-4f);
    // The exemption applies to this pair alone, the cloud's box and the player's character
    // controller.
    EXPECT_TRUE(Physics::GetIgnoreCollision(*cloud->GetComponent<BoxCollider>(),
                                            *s.player->GetComponent<CharacterController>()));
}

TEST(Inventory, EmptySlotAndUnknownIdsDoNothing) {
    InventoryScene s;
    s.Fill({Item::Nothing, Item::Nothing, Item::Nothing, Item::Nothing, Item::Nothing});
    s.ClickRight();
    // 42 lies outside the item table. The click must leave it in the slot rather than clear it.
    s.Fill({static_cast<Item>(42), Item::Nothing, Item::Nothing, Item::Nothing, Item::Nothing});
    s.ClickRight();
    EXPECT_EQ(s.gc->item[0], static_cast<Item>(42));
}

TEST(Inventory, SelectorNameAndPicturesFollowTheSlots) {
    InventoryScene s;
    GameObject* sel = s.f.Create("ItemSelect");
    auto* rect = sel->AddComponent<RectTransform>();
    auto* name = s.f.Create("ItemText")->AddComponent<Text>();
    std::vector<std::shared_ptr<Texture>> tex;
    // One texture for each item id, so tex[n] is the picture for id n: the quarter has id 5 and
    // the empty slot id 0.
    for (int i = 0; i < 13; ++i) tex.push_back(Texture::FromPixels(1, 1, {uint8_t(i), 0, 0, 255}));
    std::array<Image*, 5> slots{};
    for (int i = 0; i < 5; ++i) {
        slots[static_cast<size_t>(i)] = s.f.Create("Slot")->AddComponent<Image>();
        s.gc->itemSlot[static_cast<size_t>(i)] = slots[static_cast<size_t>(i)];
    }
    s.gc->itemSelect = rect;
    s.gc->itemText = name;
    s.gc->itemTextures = tex;
    // Called by hand because the scene was already stepped before these references were set.
    s.gc->Start(); // sizes and places the selector
    EXPECT_NEAR(rect->sizeDelta.x, 33.0327f, 1e-4f);
    EXPECT_NEAR(rect->sizeDelta.y, 37.283f, 1e-4f);
    EXPECT_NEAR(rect->anchoredPosition.x, -171.6707f, 1e-4f);
    EXPECT_NEAR(rect->anchoredPosition.y, -7.425681f, 1e-5f);
    s.gc->CollectItem(Item::Quarter);
    EXPECT_EQ(name->text, "Çeyrek Para");
    EXPECT_EQ(slots[0]->texture, tex[5]);
    s.gc->SelectSlot3();
    // Slot 3 lies 120 units to the left of slot 0, since -171.6707 - 120 = -291.6707. Higher slots
    // are further left.
    EXPECT_NEAR(rect->anchoredPosition.x, -291.6707f, 1e-4f);
    EXPECT_EQ(name->text, "Hiçbir Şey.");
    s.gc->item[3] = static_cast<Item>(99);
    // Writing to the array does not go through the controller, so selecting again is what
    // refreshes the name.
    s.gc->SelectSlot3();
    EXPECT_EQ(name->text, "Nothing");
    s.gc->LoseItem(0);
    EXPECT_EQ(slots[0]->texture, tex[0]);
}

TEST(Inventory, BootsPictureSweepsDownThenBackAfterFifteenSeconds) {
    InventoryScene s;
    GameObject* pic = s.f.Create("Boots");
    auto* rect = pic->AddComponent<RectTransform>();
    pic->SetActive(false);
    s.gc->boots = rect;
    s.Fill({Item::Boots, Item::Nothing, Item::Nothing, Item::Nothing, Item::Nothing});
    s.ClickRight();
    EXPECT_EQ(s.gc->item[0], Item::Nothing);
    EXPECT_TRUE(s.player->bootsActive);
    EXPECT_TRUE(pic->activeSelf());
    // The sweep starts at 375, and the frames inside ClickRight have already moved the picture
    // down.
    EXPECT_LT(rect->anchoredPosition.y, 375.0f);
    s.f.StepSeconds(2.1);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, -375.0f);
    EXPECT_FALSE(pic->activeSelf());
    s.gc->PauseGame(); // game time stops the countdown
    // Twenty seconds would outlast the fifteen-second effect, so a picture that is still hidden
    // shows that the countdown stood still.
    s.f.StepSeconds(20);
    EXPECT_FALSE(pic->activeSelf());
    s.gc->UnpauseGame();
    // 2.1 + 13.5 = 15.6 seconds of running time, just past fifteen, so the return sweep has begun
    // but not finished.
    s.f.StepSeconds(13.5);
    EXPECT_TRUE(pic->activeSelf());
    s.f.StepSeconds(2.1);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, 375.0f);
    EXPECT_FALSE(pic->activeSelf());
}

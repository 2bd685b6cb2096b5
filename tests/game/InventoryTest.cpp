#include "PlayScene.h"

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "game/ItemTable.h"

#include <gtest/gtest.h>

using namespace engine;
using gametest::PlayScene;

namespace {

struct InventoryScene : PlayScene {
    InventoryScene() {
        f.Step();
        Time::timeScale = 1;
    }
    void Fill(std::array<int, 5> ids) { gc->item = ids; }
    /// A solid box named `name` straight ahead of the eye, its centre `distance` units from the player.
    GameObject* Ahead(const std::string& name, float distance, const std::string& tag = "Untagged") {
        GameObject* go = f.Create(name);
        go->tag = tag;
        go->transform().SetPosition(player->transform().position() + Vector3(0, 0, distance));
        go->AddComponent<BoxCollider>();
        return go;
    }
    void ClickRight() {
        f.input().SetMouseButton(1, true);
        f.Step();
        f.input().SetMouseButton(1, false);
        f.Step();
    }
    void Wheel(float v) {
        f.input().SetAxis("Mouse ScrollWheel", v);
        f.Step();
        f.input().SetAxis("Mouse ScrollWheel", 0);
        f.Step();
    }
};

} // namespace

TEST(Inventory, ItemTableNamesAndPickups) {
    EXPECT_EQ(Items::kTable.size(), 13u);
    for (size_t i = 0; i < Items::kTable.size(); ++i) EXPECT_EQ(Items::kTable[i].id, static_cast<int>(i));
    EXPECT_EQ(Items::IdForPickup("Pickup_Quarter"), 5);
    EXPECT_EQ(Items::IdForPickup("Pickup_WD-3D"), 8);
    EXPECT_EQ(Items::IdForPickup("Pickup_ChalkEraser"), 12);
    EXPECT_EQ(Items::IdForPickup("Door"), 0);
    InventoryScene s;
    EXPECT_EQ(s.gc->ItemName(0), "Hiçbir Şey.");
    EXPECT_EQ(s.gc->ItemName(3), "Müdüş'ün Odasının Anahtarı");
    EXPECT_EQ(s.gc->ItemName(13), "Nothing");
    EXPECT_EQ(s.gc->ItemName(-1), "Nothing");
}

TEST(Inventory, TakingFillsTheFirstEmptySlotThenReplacesTheSelectedOne) {
    InventoryScene s;
    s.Fill({1, 0, 3, 0, 0});
    s.gc->CollectItem(7);
    EXPECT_EQ(s.gc->item, (std::array<int, 5>{1, 7, 3, 0, 0}));
    s.Fill({1, 2, 3, 4, 6});
    s.gc->SelectSlot2();
    s.gc->CollectItem(9);
    EXPECT_EQ(s.gc->item, (std::array<int, 5>{1, 2, 9, 4, 6}));
    EXPECT_EQ(s.gc->itemSelected, 2);
}

TEST(Inventory, LoseItemEmptiesASlotAndIgnoresBadIndices) {
    InventoryScene s;
    s.Fill({1, 2, 3, 4, 6});
    s.gc->LoseItem(1);
    s.gc->LoseItem(5);
    s.gc->LoseItem(-1);
    EXPECT_EQ(s.gc->item, (std::array<int, 5>{1, 0, 3, 4, 6}));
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
    for (int i = 4; i >= 0; --i) {
        s.PressKey(keys[i]);
        EXPECT_EQ(s.gc->itemSelected, i);
    }
    // The first key in order wins when several go down together.
    s.f.input().Hold("4");
    s.f.input().Hold("2");
    s.f.Step();
    EXPECT_EQ(s.gc->itemSelected, 1);
}

TEST(Inventory, QuarterBuysIntoTheFirstEmptySlotOnlyWithinReach) {
    struct Case {
        const char* machine;
        float distance;
        std::array<int, 5> expected;
    };
    const Case cases[] = {
        {"BSODAMachine", 9.5f, {4, 6, 0, 7, 8}},  {"ZestyMachine", 10.0f, {1, 6, 0, 7, 8}},
        {"BSODAMachine", 10.5f, {0, 6, 5, 7, 8}}, // hit point within 10, object beyond: kept
        {"PayPhone", 5.0f, {0, 6, 5, 7, 8}},      // needs the tape player's behaviour
        {"Wall", 5.0f, {0, 6, 5, 7, 8}},
    };
    for (const Case& c : cases) {
        InventoryScene s;
        s.Ahead(c.machine, c.distance);
        s.Fill({0, 6, 5, 7, 8});
        s.gc->SelectSlot2();
        s.f.Step();
        s.ClickRight();
        EXPECT_EQ(s.gc->item, c.expected) << c.machine << " at " << c.distance;
    }
}

TEST(Inventory, NothingIsUsedWhileTimeIsStopped) {
    InventoryScene s;
    s.Ahead("BSODAMachine", 5);
    s.Fill({5, 0, 0, 0, 0});
    s.f.Step();
    s.gc->PauseGame();
    s.ClickRight();
    EXPECT_EQ(s.gc->item[0], 5);
    s.Wheel(0.1f);
    EXPECT_EQ(s.gc->itemSelected, 0);
}

TEST(Inventory, DoorSprayIsUsedOnAnyDoorTaggedObjectInReach) {
    for (float distance : {6.0f, 12.0f}) {
        InventoryScene s;
        s.gc->aud_Spray = gametest::Clip("spray");
        s.Ahead("ClassDoor", distance, "Door");
        s.Fill({8, 0, 0, 0, 0});
        s.f.Step();
        s.ClickRight();
        EXPECT_EQ(s.gc->item[0], distance <= 10 ? 0 : 8) << distance;
        EXPECT_EQ(s.gc->audioDevice->isPlaying(), distance <= 10) << distance;
    }
}

TEST(Inventory, ChocolateDoublesStaminaAndWhistleIsAlwaysUsed) {
    InventoryScene s;
    s.player->maxStamina = 100;
    s.Fill({1, 11, 0, 0, 0});
    s.ClickRight();
    EXPECT_EQ(s.gc->item[0], 0);
    EXPECT_GT(s.player->stamina, 199.0f);
    s.gc->aud_Whistle = gametest::Clip("whistle");
    s.gc->SelectSlot1();
    s.ClickRight();
    EXPECT_EQ(s.gc->item[1], 0);
    EXPECT_TRUE(s.gc->audioDevice->isPlaying());
}

TEST(Inventory, SodaSpraysACopyAndRaisesDrinkGuilt) {
    InventoryScene s;
    GameObject* jet = s.f.engine().CreateObjectIn(s.f.engine().templates(), "BSODA_Spray");
    s.gc->bsodaSpray = jet;
    s.Fill({4, 0, 0, 0, 0});
    s.ClickRight();
    EXPECT_EQ(s.gc->item[0], 0);
    GameObject* copy = s.f.Find("BSODA_Spray");
    ASSERT_NE(copy, nullptr);
    EXPECT_NEAR(Distance(copy->transform().position(), s.player->transform().position()), 0.0f, 1e-3f);
    EXPECT_EQ(s.player->guiltType, "drink");
    EXPECT_GT(s.player->guilt, 0.9f);
}

TEST(Inventory, ScissorsEndTheJumpRopeWhereverThePlayerAims) {
    InventoryScene s;
    s.player->ActivateJumpRope();
    s.Fill({9, 0, 0, 0, 0});
    s.ClickRight();
    EXPECT_FALSE(s.player->jumpRope);
    EXPECT_EQ(s.gc->item[0], 0);
    s.Fill({9, 0, 0, 0, 0});
    s.Ahead("1st Prize", 30);
    s.f.Step();
    s.ClickRight();
    EXPECT_EQ(s.gc->item[0], 9) << "stunning needs the hugging character's behaviour";
}

TEST(Inventory, ChalkCloudRisesAboveThePlayerAndLetsThePlayerThrough) {
    InventoryScene s;
    GameObject* cloudTemplate = s.f.engine().CreateObjectIn(s.f.engine().templates(), "ChalkCloud");
    auto* box = cloudTemplate->AddComponent<BoxCollider>();
    box->isTrigger = true;
    s.gc->ChalkCloud = box;
    s.Fill({12, 0, 0, 0, 0});
    s.ClickRight();
    EXPECT_EQ(s.gc->item[0], 0);
    GameObject* cloud = s.f.Find("ChalkCloud");
    ASSERT_NE(cloud, nullptr);
    EXPECT_NEAR(cloud->transform().position().y, s.player->transform().position().y + 1, 1e-4f);
    EXPECT_TRUE(Physics::GetIgnoreCollision(*cloud->GetComponent<BoxCollider>(),
                                            *s.player->GetComponent<CharacterController>()));
}

TEST(Inventory, EmptySlotAndUnknownIdsDoNothing) {
    InventoryScene s;
    s.Fill({0, 0, 0, 0, 0});
    s.ClickRight();
    s.Fill({42, 0, 0, 0, 0});
    s.ClickRight();
    EXPECT_EQ(s.gc->item[0], 42);
}

TEST(Inventory, SelectorNameAndPicturesFollowTheSlots) {
    InventoryScene s;
    GameObject* sel = s.f.Create("ItemSelect");
    auto* rect = sel->AddComponent<RectTransform>();
    auto* name = s.f.Create("ItemText")->AddComponent<Text>();
    std::vector<std::shared_ptr<Texture>> tex;
    for (int i = 0; i < 13; ++i) tex.push_back(Texture::FromPixels(1, 1, {uint8_t(i), 0, 0, 255}));
    std::array<Image*, 5> slots{};
    for (int i = 0; i < 5; ++i) {
        slots[static_cast<size_t>(i)] = s.f.Create("Slot")->AddComponent<Image>();
        s.gc->itemSlot[static_cast<size_t>(i)] = slots[static_cast<size_t>(i)];
    }
    s.gc->itemSelect = rect;
    s.gc->itemText = name;
    s.gc->itemTextures = tex;
    s.gc->Start(); // sizes and places the selector
    EXPECT_NEAR(rect->sizeDelta.x, 33.0327f, 1e-4f);
    EXPECT_NEAR(rect->sizeDelta.y, 37.283f, 1e-4f);
    EXPECT_NEAR(rect->anchoredPosition.x, -171.6707f, 1e-4f);
    EXPECT_NEAR(rect->anchoredPosition.y, -7.425681f, 1e-5f);
    s.gc->CollectItem(5);
    EXPECT_EQ(name->text, "Çeyrek Para");
    EXPECT_EQ(slots[0]->texture, tex[5]);
    s.gc->SelectSlot3();
    EXPECT_NEAR(rect->anchoredPosition.x, -291.6707f, 1e-4f);
    EXPECT_EQ(name->text, "Hiçbir Şey.");
    s.gc->item[3] = 99;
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
    s.Fill({10, 0, 0, 0, 0});
    s.ClickRight();
    EXPECT_EQ(s.gc->item[0], 0);
    EXPECT_TRUE(s.player->bootsActive);
    EXPECT_TRUE(pic->activeSelf());
    EXPECT_LT(rect->anchoredPosition.y, 375.0f);
    s.f.StepSeconds(2.1);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, -375.0f);
    EXPECT_FALSE(pic->activeSelf());
    s.gc->PauseGame(); // game time stops the countdown
    s.f.StepSeconds(20);
    EXPECT_FALSE(pic->activeSelf());
    s.gc->UnpauseGame();
    s.f.StepSeconds(13.5);
    EXPECT_TRUE(pic->activeSelf());
    s.f.StepSeconds(2.1);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, 375.0f);
    EXPECT_FALSE(pic->activeSelf());
}

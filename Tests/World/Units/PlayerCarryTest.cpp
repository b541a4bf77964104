// The player's side of the world calls: the held brainrot, the carry's end by slap or on a slot
// unlocked meanwhile, and the base and shop teleports.
#include <gtest/gtest.h>

#include "Engine/Core/Log.h"
#include "Player/MOX_ChangeSkinPlayer.h"
#include "Tests/World/Units/UnitsFixture.h"

// Takes a brainrot from a head room into the player's hand and follows it through three ends of
// the carry: a slap, a base teleport and a slot that unlocks. StartCarry() builds a one-place room
// and lets its unit hand over the record; from then on player, unit and boss each hold part of the
// state, so the tests check all three. The remaining tests cover the held model without a carry,
// and the teleports, which read their points from the map.
class PlayerCarryTest : public UnitsFixture {
 protected:
  Engine::Transform* basePoint = nullptr;
  Engine::Transform* shopPoint = nullptr;
  void SetUp() override {
    UnitsFixture::SetUp();
    basePoint = Child("TeleBase", root->transform())->transform();
    basePoint->SetPosition({40.f, 0.f, 3.f});
    shopPoint = Child("TeleShop", root->transform())->transform();
    shopPoint->SetPosition({-20.f, 0.f, 8.f});
    map->posTeleBase = basePoint;
    map->posTeleShop = shopPoint;
    map->baseRotateY = -90.f;
  }

  /// A head-room unit whose brainrot the player has picked up.
  MOX_Brainrot* StartCarry(MOX_Boss** bossOut = nullptr) {
    // The returned unit stays in its room during the carry; only its record and model pass to the
    // player. Callers that check the chase ask for the boss as well.
    auto* go = Child("Room", root->transform());
    auto* room = go->AddComponent<MOX_MiniHeadRoom>();
    room->posSpawnBrainrot.push_back(Child("Place", go->transform())->transform());
    room->bossRoom = Child("Boss", go->transform())->AddComponent<MOX_Boss>();
    // With one record of rank 0 in the table, the unit's brainrot is known whichever rank is
    // drawn.
    room->dataBrainrotByType.AddWorkerData(Record(5, 10), 0);
    room->SetUpBrainrot(MOX_RatioRank{}, room->dataBrainrotByType, MOX_ListDataBrainrot{});
    // Lets the new unit and boss start before the pick, which involves both.
    Frames(1);
    MOX_Brainrot* u = room->listBrainrot[0];
    u->ActionPickBrainrot();
    if (bossOut) *bossOut = room->bossRoom;
    return u;
  }
  float Yaw() const { return player->transform()->localEulerAngles().y; }
};

TEST_F(PlayerCarryTest, BodyIsTaggedPlayer) { EXPECT_EQ(player->gameObject()->tag(), "Player"); }

TEST_F(PlayerCarryTest, HeldItemShowsAHalfScaleModelAndGivesItBackAtFullScale) {
  auto r = Record(3, 10);
  player->SetUseBrainrot(true, r);
  ASSERT_NE(player->brainrotInHandCur, nullptr);
  // Kept aside because the next selection overwrites brainrotInHandCur, and the test still has to
  // look at the old model.
  Engine::GameObject* model = player->brainrotInHandCur;
  EXPECT_EQ(model->transform()->parent(), player->transform());
  EXPECT_EQ(model->transform()->localScale(), glm::vec3(0.5f));
  EXPECT_TRUE(player->IsHaveBrainrotHand());

  auto other = Record(4, 10);
  player->SetUseBrainrot(true, other);  // swaps the model
  // A model given back is switched off and returned to scale 1; left at 0.5, it would appear
  // half-sized at its next use.
  EXPECT_FALSE(model->activeSelf());
  EXPECT_EQ(model->transform()->localScale(), glm::vec3(1.f));
  EXPECT_EQ(player->dataBrainrotInHand, other);

  Engine::GameObject* second = player->brainrotInHandCur;
  player->SetOffBrainrot();
  EXPECT_FALSE(player->IsHaveBrainrotHand());
  EXPECT_EQ(player->dataBrainrotInHand, nullptr);
  EXPECT_FALSE(second->activeSelf());
  EXPECT_EQ(second->transform()->localScale(), glm::vec3(1.f));
}

TEST_F(PlayerCarryTest, WithSkinsTheBrainrotHangsAtTheWornSkinsCarryPoint) {
  auto* looks = player->gameObject()->AddComponent<MOX_ChangeSkinPlayer>();
  looks->postThief = Child("CarryPoint", player->transform())->transform();
  looks->postThief->SetLocalPosition({0.f, 1.3f, 0.6f});
  // Has to be set before the selection, since that is when the model gets its parent. Without it
  // the model hangs on the player's own transform, as in the test above.
  player->skinPlayer = looks;
  player->SetUseBrainrot(true, Record(3, 10));
  ASSERT_NE(player->brainrotInHandCur, nullptr);
  EXPECT_EQ(player->brainrotInHandCur->transform()->parent(), looks->PosThief());
  EXPECT_EQ(player->brainrotInHandCur->transform()->position(), looks->PosThief()->position());
}

TEST_F(PlayerCarryTest, InventorySelectionIsIgnoredDuringTheCarry) {
  MOX_Brainrot* u = StartCarry();
  auto carried = player->dataBrainrotInHand;
  player->SetUseBrainrot(true, Record(9, 10));
  // Both a new selection and a deselection are tried, as either could part the hand from the unit
  // in brainrotGetCur.
  player->SetUseBrainrot(false, nullptr);
  EXPECT_EQ(player->dataBrainrotInHand, carried);
  EXPECT_EQ(player->brainrotGetCur, u);
}

TEST_F(PlayerCarryTest, SlapEndsTheCarryButTheBossKeepsItsTarget) {
  MOX_Boss* boss = nullptr;
  MOX_Brainrot* u = StartCarry(&boss);
  auto carried = player->dataBrainrotInHand;
  player->CancleGetBrainrot();
  EXPECT_FALSE(player->isGet);
  // The very same record goes back to the unit, along with a model, so the room looks as it did
  // before the pick. The boss is left chasing, because a slap ends the carry and not the pursuit.
  EXPECT_EQ(u->brainrotData, carried);
  EXPECT_NE(u->modelBrainrot, nullptr);
  EXPECT_EQ(boss->currentState, MOX_Boss::State::Chase);
  EXPECT_EQ(player->boss, boss);
}

TEST_F(PlayerCarryTest, BaseTeleportWithoutAdsCompletesTheCarry) {
  MOX_Boss* boss = nullptr;
  StartCarry(&boss);
  auto carried = player->dataBrainrotInHand;
  ASSERT_TRUE(player->IsUseAdTeleport());
  // This world has no ad manager, so the teleport happens within the call and its results can be
  // checked without running a frame.
  player->TeleportPlayer(MOX_TeleportType::Base);
  EXPECT_EQ(player->transform()->position(), basePoint->position());
  EXPECT_NEAR(Yaw(), 270.f, 1e-3f);  // a yaw of -90, read back in [0, 360)
  EXPECT_FALSE(player->isGet);
  EXPECT_FALSE(player->IsUseAdTeleport());
  EXPECT_FLOAT_EQ(playerMove->speedBrainrotDelay, 0.f);
  // A carry completed at the base leaves the record in the hand and files it in the inventory. On
  // a slot, as the next test shows, both end up empty.
  EXPECT_EQ(player->dataBrainrotInHand, carried);
  EXPECT_EQ(inventory->dataItemsInventoryOwned._list.size(), 1u);
  EXPECT_EQ(boss->currentState, MOX_Boss::State::Idle);
}

// A slot unlocked during the carry (its rewarded advertisement ends while the player runs) takes
// the carried brainrot: the carry completes there, so a later death has no carry to undo and the
// room's unit keeps the new brainrot it was given.
TEST_F(PlayerCarryTest, SlotUnlockedDuringTheCarryCompletesItOnTheSlot) {
  MOX_Boss* boss = nullptr;
  MOX_Brainrot* u = StartCarry(&boss);
  auto carried = player->dataBrainrotInHand;
  auto* slotGo = Child("Slot", root->transform());
  auto* slot = slotGo->AddComponent<MOX_BasePutBrainrot>();
  slot->posSpawnBrainrot = Child("Spawn", slotGo->transform())->transform();
  Frames(1);
  // The count covers the whole run, so it is compared with this starting value at the end, not
  // with zero.
  const int errorsBefore = Engine::Log::ErrorCount();

  slot->ShowAdAndUnlock();  // no ad manager: unlocks at once
  ASSERT_TRUE(slot->isUnlock);
  ASSERT_NE(slot->brainrot, nullptr);
  EXPECT_EQ(slot->brainrot->brainrotData, carried);
  EXPECT_FALSE(player->isGet);
  EXPECT_EQ(player->brainrotGetCur, nullptr);
  EXPECT_FALSE(player->IsHaveBrainrotHand());
  EXPECT_TRUE(inventory->dataItemsInventoryOwned._list.empty());
  EXPECT_EQ(boss->currentState, MOX_Boss::State::Idle);
  ASSERT_NE(u->brainrotData, nullptr);
  // The room's table has a single record, so the new brainrot carries the same id; the pointers
  // still differ because units receive copies.
  EXPECT_NE(u->brainrotData, carried);  // the room drew a new brainrot for its unit
  const auto fresh = u->brainrotData;

  // Were brainrotGetCur still set, dying would put the carried record back on the unit, over the
  // fresh one, while the slot holds it too.
  player->Die();  // caught afterwards: nothing to put back
  Frames(3);
  EXPECT_EQ(u->brainrotData, fresh);
  EXPECT_NE(u->modelBrainrot, nullptr);
  EXPECT_EQ(slot->brainrot->brainrotData, carried);
  EXPECT_EQ(Engine::Log::ErrorCount(), errorsBefore);
}

TEST_F(PlayerCarryTest, ShopAndPointTeleportsMoveTheBodyAndTurnIt) {
  player->TeleportPlayer(MOX_TeleportType::Shop);
  EXPECT_EQ(player->transform()->position(), shopPoint->position());
  EXPECT_NEAR(Yaw(), 90.f, 1e-3f);

  auto* point = Child("Point", root->transform())->transform();
  point->SetPosition({1.f, 2.f, 3.f});
  // A yaw of 180 is passed on purpose, to show that false leaves the earlier 90 alone.
  player->TeleportPlayer(point, 180.f, false);
  EXPECT_EQ(player->transform()->position(), glm::vec3(1.f, 2.f, 3.f));
  EXPECT_NEAR(Yaw(), 90.f, 1e-3f);  // the facing is kept without the flag
  EXPECT_TRUE(errors.empty());

  // Errors were empty just above, so the line found next must come from this null point.
  player->TeleportPlayer(nullptr, 0.f);
  EXPECT_TRUE(ErrorMentions("missing point"));
}

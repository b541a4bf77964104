// The zones hear the player through the physics world: a body tagged "Player" stepping into a
// slot's volume or a coin zone's volume acts; any other body does not.
#include <gtest/gtest.h>

#include "BaseFixture.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/CharacterController.h"

namespace {

// Moves bodies into trigger volumes and lets the physics step, instead of calling OnPlayerEnter
// directly as the coin zone tests do. SetUp gives the slots and their coin zones trigger boxes and
// the player a character controller; StepTo then places a body and runs frames until the entry is
// noticed. Results are read from the slots and the wallet, or from a recorder of zone events.
class ZoneTriggerTest : public BaseFixture {
 protected:
  void SetUp() override {
    BaseFixture::SetUp();
    RestorePlayerBase();
    for (auto* slot : slots) {
      auto* box = slot->gameObject()->AddComponent<Engine::BoxCollider>();
      box->SetIsTrigger(true);
      box->SetSize({2.f, 2.f, 2.f});
      auto* coinGo = slot->collectCoinZone->gameObject();
      // Moves the coin volume 6 units along z. With boxes 2 units wide, the slot and its coin zone
      // stay apart, so entering one is not also entering the other.
      coinGo->transform()->SetLocalPosition({0.f, 0.f, 6.f});
      auto* coinBox = coinGo->AddComponent<Engine::BoxCollider>();
      coinBox->SetIsTrigger(true);
      coinBox->SetSize({2.f, 2.f, 2.f});
    }
    body = player->gameObject()->AddComponent<Engine::CharacterController>();
    // Parks the player far from the slots before the first frames, so that each test begins with a
    // real entry and not with a body already inside.
    player->transform()->SetPosition({-50.f, 0.f, -50.f});
    Frames(2);
  }
  // The position is set in one jump; the frames after it give the physics time to find the overlap
  // and call the zone.
  void StepTo(Engine::GameObject* who, const glm::vec3& at) {
    who->transform()->SetPosition(at);
    Frames(3);
  }
  Engine::CharacterController* body = nullptr;
};

TEST_F(ZoneTriggerTest, PlayerBodyPutsItsBrainrotOnTheSlotAndCollects) {
  HoldInHand(Record(3, 12));
  const glm::vec3 slotAt = slots[2]->transform()->position();
  StepTo(player->gameObject(), slotAt);
  ASSERT_NE(slots[2]->brainrot, nullptr);
  EXPECT_EQ(base->totalProfitPerSecond, 12);

  const int64_t start = wallet->moneyCur;
  Seconds(2.0);
  const int64_t pending = slots[2]->GetProfitCur();
  EXPECT_GT(pending, 0);
  StepTo(player->gameObject(), slots[2]->collectCoinZone->transform()->position());
  // The lower bound is not an equality because another 12 may be added during the frames that
  // StepTo runs.
  EXPECT_GE(wallet->moneyCur, start + pending);
  EXPECT_LE(slots[2]->GetProfitCur(), 12) << "collected on entry; at most one new second since";
}

TEST_F(ZoneTriggerTest, OtherBodiesAreIgnored) {
  auto* stranger = Engine::GameObject::Create("Bot");
  stranger->AddComponent<Engine::CharacterController>();
  stranger->transform()->SetPosition({-50.f, 0.f, 50.f});
  Frames(2);
  // Recording starts once the stranger has settled, so the list holds only what the steps below
  // cause.
  ZoneEventRecorder rec;
  StepTo(stranger, slots[8]->transform()->position());  // a locked slot
  StepTo(stranger, slots[0]->collectCoinZone->transform()->position());
  EXPECT_TRUE(rec.events.empty());

  StepTo(player->gameObject(), slots[8]->transform()->position());
  // The player in the same locked slot raises exactly one event. This shows the volume does work,
  // and that the silence before it was due to the body.
  ASSERT_EQ(rec.events.size(), 1u);
  EXPECT_EQ(rec.events[0].E_ZoneType, MOX_ZoneType::BasePutBrainrotZone);
}

}  // namespace

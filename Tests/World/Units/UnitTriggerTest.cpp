// The unit's trigger volume in the physics world: the player's body walking through a bot slot's
// unit raises the steal ring once on entry and cancels it once on leaving; other bodies do nothing.
#include <gtest/gtest.h>

#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/Rigidbody.h"
#include "Tests/World/Units/UnitsFixture.h"

// Moves bodies in and out of a unit's trigger box and counts the steal-zone events that reach the
// bus. Every move is followed by ten frames: the physics step has to notice the new position, and
// the extra frames show that staying inside raises nothing more. The unit sits on a slot marked as
// a bot's, which is what makes entry a steal.
class UnitTriggerTest : public UnitsFixture {
 protected:
  MOX_Brainrot* unit = nullptr;

  void SetUp() override {
    UnitsFixture::SetUp();
    auto* slotGo = Child("BotSlot", root->transform());
    // Switched off before the component is added, so the slot serves as data for the unit and
    // never starts.
    slotGo->SetActive(false);
    auto* slot = slotGo->AddComponent<MOX_BasePutBrainrot>();
    slot->isInFactoryBot = true;
    unit = StartedUnit();
    unit->transform()->SetPosition({0.f, 0.f, 0.f});
    auto* volume = unit->gameObject()->AddComponent<Engine::BoxCollider>();
    volume->SetSize({2.f, 2.f, 2.f});
    volume->SetIsTrigger(true);
    unit->SetupBrainrot(Record(2, 10), true, nullptr, slot);
    // The volume reaches from -1 to 1 on each axis and the body is 0.5 wide, so at x = 10 the
    // player begins well outside.
    Body(player->gameObject(), {10.f, 0.f, 0.f});
    Frames(1);
  }

  static void Body(Engine::GameObject* go, glm::vec3 at) {
    go->transform()->SetPosition(at);
    auto* rb = go->AddComponent<Engine::Rigidbody>();
    // Kinematic and without gravity, the body stays exactly where a test puts it.
    rb->SetIsKinematic(true);
    rb->SetUseGravity(false);
    go->AddComponent<Engine::BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
  }

  static int Count(const UnitZoneRecorder& rec, MOX_InGameEventType type) {
    int n = 0;
    for (auto& e : rec.events)
      if (e.EventType == type && e.E_ZoneType == MOX_ZoneType::BrainrotStealZone) ++n;
    return n;
  }
};

TEST_F(UnitTriggerTest, PlayerCrossingTheVolumeStartsAndCancelsTheRingOnce) {
  UnitZoneRecorder rec;
  player->transform()->SetPosition({0.f, 0.f, 0.f});
  Frames(10);
  EXPECT_EQ(Count(rec, MOX_InGameEventType::StartShowLoadingZone), 1);
  EXPECT_EQ(Count(rec, MOX_InGameEventType::EndShowLoadingZone), 0);
  player->transform()->SetPosition({10.f, 0.f, 0.f});
  Frames(10);
  EXPECT_EQ(Count(rec, MOX_InGameEventType::StartShowLoadingZone), 1);
  EXPECT_EQ(Count(rec, MOX_InGameEventType::EndShowLoadingZone), 1);
}

TEST_F(UnitTriggerTest, OtherBodiesDoNotStartTheRing) {
  UnitZoneRecorder rec;
  auto* bot = Child("BotBody", root->transform());
  Body(bot, {0.f, 0.f, 0.f});
  Frames(10);
  // Looks at all events, not just the steal zone's; the player stays at x = 10 meanwhile.
  EXPECT_TRUE(rec.events.empty());
}

// The zone protocol: the one delay ring, the dispatcher, and the simple zones driven by a real
// "Player" body walking in and out of their trigger volumes.
#include <gtest/gtest.h>

#include "Engine/UI/SpriteRenderer.h"
#include "Event/InGame/MOX_GearShopZone.h"
#include "Event/InGame/MOX_LineSafeZone.h"
#include "Event/InGame/MOX_RandomBrainrotZone.h"
#include "Event/InGame/MOX_RandomCoilZone.h"
#include "Event/InGame/MOX_SellBrainrotZone.h"
#include "Event/InGame/MOX_TeleportZone.h"
#include "Engine/UI/RectTransform.h"
#include "Event/InGame/MOX_UpSpeedZOne.h"
#include "Event/MOX_DelayEffectInZone.h"
#include "Event/MOX_ZoneListenerManager.h"
#include "Tests/World/Map/MapFixture.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/Popup/MOX_GearShopController.h"
#include "UI/Popup/MOX_SellBrainrotController.h"
#include "SupportChange/MOX_SavePref.h"
#include "UI/Popup/MOX_UpSpeedPopup.h"
#include "UI/Tutorials/MOX_ITutorial.h"
#include "UI/Tutorials/MOX_TutorialManager.h"

namespace {

using T = MOX_InGameEventType;
using Z = MOX_ZoneType;

// Sets up the two ends of the protocol: the ring, which turns a start event into an In-event when
// it runs out, and the dispatcher, which hands In-events to the zones by id. The recorder notes
// the events in between, so the tests can check their number and order.
class ZoneProtocolTest : public MapFixture {
 protected:
  MOX_DelayEffectInZone* ring = nullptr;
  MOX_ZoneListenerManager* listener = nullptr;
  MapEventRecorder rec;

  void SetUp() override {
    MapFixture::SetUp();
    listener = Engine::GameObject::Create("ZoneListener")->AddComponent<MOX_ZoneListenerManager>();
    auto* root = Engine::GameObject::Create("Ring");
    ring = root->AddComponent<MOX_DelayEffectInZone>();
    // Both sprites start on one shared material on purpose: if the ring wrote its arc into that
    // one instead of a copy, the change would show on the other sprite.
    auto shared = std::make_shared<Engine::UI::Material>("ring");
    for (int i = 0; i < 2; ++i) {
      auto* r = Engine::GameObject::Create(i == 0 ? "Tps" : "Fps", root->transform());
      auto* sprite = r->AddComponent<Engine::UI::SpriteRenderer>();
      sprite->SetSharedMaterial(shared);
      r->SetActive(false);
      ring->loadings[i] = r;
      ring->loadingSprites[i] = sprite;
    }
    // The active ring and sprite are set before the first frame runs; after that frame the tests
    // expect `loadingMat` to be there.
    ring->loadingUI = ring->loadings[0];
    ring->loadingSprite = ring->loadingSprites[0];
    Frames(1);
  }

  // Gives -1 both without a material and without the property. The arc moves between 0 and 360, so
  // -1 cannot be mistaken for a real value.
  float Arc() const { return ring->loadingMat ? ring->loadingMat->GetFloat("_Arc2", -1.f) : -1.f; }
};

TEST_F(ZoneProtocolTest, RingStartsAsAFullCircleOnItsOwnMaterial) {
  ASSERT_NE(ring->loadingMat, nullptr);
  EXPECT_FLOAT_EQ(ring->loadingMat->GetFloat("_Angle", -1.f), 90.f);
  EXPECT_FLOAT_EQ(ring->loadingMat->GetFloat("_Arc1", -1.f), 0.f);
  EXPECT_FLOAT_EQ(Arc(), 360.f);
  // Its own copy: the other ring's shared material is untouched.
  EXPECT_FALSE(ring->loadingSprites[1]->sharedMaterial()->HasFloat("_Arc2"));
}

// One row per zone type. StartShowLoadingZone serves as "none" because it is the event that starts
// a ring, so it can never be the expected result of one.
struct RingCase {
  Z type;
  int32_t id;
  T inEvent;   // raised when the ring runs out (StartShowLoadingZone when none)
  T outEvent;  // raised when the ring is stopped (StartShowLoadingZone when none)
  bool inCarriesId, outCarriesId;
};

class RingByTypeTest : public ZoneProtocolTest, public ::testing::WithParamInterface<RingCase> {};

TEST_P(RingByTypeTest, RunsOutIntoTheInEventOrStopsIntoTheOutEvent) {
  const RingCase c = GetParam();
  const T none = T::StartShowLoadingZone;

  // First half: the ring is left to run out. The start takes effect within the call, so the flag
  // and the ring object are checked before any frame has run.
  MOX_InGameEvent::ShowLoading(c.type, 0.5f, c.id);
  EXPECT_TRUE(ring->isLoading);
  EXPECT_TRUE(ring->loadingUI->activeSelf());
  Seconds(0.25);
  // The arc shrinks from 360 to 0 over the delay. After 0.25 of 0.5 seconds it should stand near
  // 180, and the wide bounds absorb the frame steps.
  EXPECT_GT(Arc(), 100.f);
  EXPECT_LT(Arc(), 260.f);
  // Brings the total to 0.6 seconds, just past the delay of 0.5.
  Seconds(0.35);
  EXPECT_FALSE(ring->isLoading);
  EXPECT_FALSE(ring->loadingUI->activeSelf());
  if (c.inEvent == none) {
    EXPECT_EQ(rec.events.size(), 1u) << "only the start event";
  } else {
    ASSERT_EQ(rec.Count(c.inEvent), 1);
    // Reads the last recorded event, so this also asks that nothing is raised after the In-event.
    if (c.inCarriesId) { EXPECT_EQ(rec.events.back().E_IdListener, c.id); }
  }

  // Stopped halfway: the Out-event (if the type has one) and never the In-event.
  rec.events.clear();
  MOX_InGameEvent::ShowLoading(c.type, 1.0f, c.id);
  Seconds(0.5);
  MOX_InGameEvent::OffLoading(c.type, c.id);
  // The ring would have run out at 1.0; waiting until 1.5 catches an In-event that comes late
  // although the ring was stopped.
  Seconds(1.0);
  EXPECT_FALSE(ring->isLoading);
  EXPECT_FALSE(ring->loadingUI->activeSelf());
  // Stopping also fills the arc again, so the next start begins from a full circle and not from
  // where this one was left.
  EXPECT_FLOAT_EQ(Arc(), 360.f);
  EXPECT_FLOAT_EQ(ring->fillAmount, 360.f);
  if (c.inEvent != none) { EXPECT_EQ(rec.Count(c.inEvent), 0); }
  if (c.outEvent != none) {
    ASSERT_EQ(rec.Count(c.outEvent), 1);
    if (c.outCarriesId) { EXPECT_EQ(rec.events.back().E_IdListener, c.id); }
  } else {
    EXPECT_EQ(rec.events.size(), 2u) << "start and end only";
  }
}

constexpr T kNone = T::StartShowLoadingZone;
// The case's name: its zone type.
std::string ZoneName(Z type) {
  // Indexed by the number of the zone type, so the order must match that of the enum, and a new
  // type needs an entry here before it is used in a case; otherwise the read goes past the end.
  // GoogleTest wants these names unique and made of letters, digits and underscores.
  static const char* const kNames[] = {"Item",       "Sell",         "UpSpeed",  "CollectCoin",
                                       "CollectAllCoin", "LuckyBlock", "BasePutBrainrot", "Teleport",
                                       "UnlockHeadEnter", "GiftBrainrot", "GiftCoil", "BrainrotSteal"};
  return kNames[static_cast<int>(type)];
}

// The coin and teleport types have neither event: their ring runs and stops without telling
// anyone. The base and steal types have an In-event but no Out-event. For GiftCoil the Out-event
// is expected, but its id is not checked.
INSTANTIATE_TEST_SUITE_P(
    Types, RingByTypeTest,
    ::testing::Values(RingCase{Z::ItemZone, -1, T::InItemShopZone, T::OutItemShopZone, false, false},
                      RingCase{Z::SellZone, -1, T::InSellBrainrotZone, T::OutSellBrainrotZone, false, false},
                      RingCase{Z::UpSpeedZone, -1, T::InUpSpeedZone, T::OutUpSpeedZone, false, false},
                      RingCase{Z::CollectCoinZone, 4, kNone, kNone, false, false},
                      RingCase{Z::CollectAllCoinZone, 4, kNone, kNone, false, false},
                      RingCase{Z::LuckyBlockZone, 2, T::InLuckyBlockZone, T::OutLuckyBlockZone, true, true},
                      RingCase{Z::BasePutBrainrotZone, 3, T::InBasePutBrainrotZone, kNone, true, false},
                      RingCase{Z::TeleportZone, 1, kNone, kNone, false, false},
                      RingCase{Z::UnlockHeadEnterZone, 1, T::InUnlockHeadEnterZone, T::OutUnlockHeadEnterZone, true, true},
                      RingCase{Z::GiftBrainrot, 5, T::InGiftBrainrotZone, T::OutGiftBrainrotZone, true, true},
                      RingCase{Z::GiftCoil, 6, T::InGiftCoilZone, T::OutGiftCoilZone, true, false},
                      RingCase{Z::BrainrotStealZone, 7, T::InBrainrotStealZone, kNone, true, false}),
    [](const auto& info) { return ZoneName(info.param.type); });

TEST_F(ZoneProtocolTest, ASecondStartWhileTheRingRunsIsDropped) {
  MOX_InGameEvent::ShowLoading(Z::SellZone, 1.0f, -1);
  Seconds(0.2);
  // Had this start been accepted, its ring would have run out at 0.4, well before the check at
  // 0.7. The sell ring keeps its own time and type and ends at 1.0, which the last wait passes by
  // reaching 1.1.
  MOX_InGameEvent::ShowLoading(Z::ItemZone, 0.2f, -1);
  Seconds(0.5);
  EXPECT_EQ(rec.Count(T::InItemShopZone), 0);
  EXPECT_EQ(ring->_type, Z::SellZone);
  Seconds(0.4);
  EXPECT_EQ(rec.Count(T::InSellBrainrotZone), 1);
  EXPECT_EQ(rec.Count(T::InItemShopZone), 0);
}

TEST_F(ZoneProtocolTest, FirstPersonViewUsesTheSecondRing) {
  // False selects the second ring, true the first. Object, sprite and material have to change
  // together, or the arc would be animated on a ring that is not shown.
  ring->ChangeLoadingTPS_FPS(false);
  EXPECT_EQ(ring->loadingUI, ring->loadings[1]);
  EXPECT_EQ(ring->loadingSprite, ring->loadingSprites[1]);
  ASSERT_NE(ring->loadingMat, nullptr);
  // `material()` is the sprite's own copy, so the second ring also leaves the shared material
  // alone.
  EXPECT_EQ(ring->loadingMat, ring->loadingSprites[1]->material());
  EXPECT_FLOAT_EQ(Arc(), 360.f);
  MOX_InGameEvent::ShowLoading(Z::SellZone, 0.5f, -1);
  EXPECT_TRUE(ring->loadings[1]->activeSelf());
  EXPECT_FALSE(ring->loadings[0]->activeSelf());
  ring->ChangeLoadingTPS_FPS(true);
  EXPECT_EQ(ring->loadingUI, ring->loadings[0]);
}

// ---- the dispatcher ----------------------------------------------------------------------------

TEST_F(ZoneProtocolTest, DispatcherCallsTheRegisteredZoneAndIgnoresUnknownIds) {
  auto* coil = Engine::GameObject::Create("Coil")->AddComponent<MOX_RandomCoilZone>();
  auto* circle = Engine::GameObject::Create("Circle")->AddComponent<MOX_RandomBrainrotZone>();
  // An offer that needs an advertisement, with no ad manager: the interaction shows the
  // reward-failed notice, which tells that the dispatcher reached the circle.
  circle->brainrotData = std::make_shared<MOX_BrainrotData>();
  // One advertisement is needed, so the offer is not given away free and the interaction has to
  // take the path that ends in the notice.
  circle->numAdNeed = 1;
  MOX_CanvasManager* hud = MOX_CanvasManager::Instance();
  hud->showRWFailGO = Engine::GameObject::Create("RwFail");
  // Register returns the zone's position in its registry, and that is the id that events carry.
  // Each registry counts for itself, so both zones get id 0 and the event type decides which one
  // is meant.
  EXPECT_EQ(MOX_ZoneListenerManager::Register(listener->randomCoilZones, coil), 0);
  EXPECT_EQ(MOX_ZoneListenerManager::Register(listener->randomBrainrotZones, circle), 0);

  MOX_InGameEvent::InGiftCoilZone(0);
  MOX_InGameEvent::InGiftBrainrotZone(0);
  EXPECT_EQ(coil->interactCount, 1);
  EXPECT_TRUE(hud->IsShowingRwFail());

  MOX_InGameEvent::InGiftCoilZone(-1);  // id −1 reaches no registry, silently
  EXPECT_EQ(coil->interactCount, 1);
  EXPECT_TRUE(errors.empty());

  MOX_InGameEvent::InGiftCoilZone(3);  // outside the registry
  EXPECT_EQ(coil->interactCount, 1);
  EXPECT_TRUE(ErrorMentions("listener id 3"));

  // Out-events and events of other kinds are not the dispatcher's.
  Frames(300);  // the notice has gone
  // The old notice must be gone first; if it still stood, the check after the Out-event could not
  // tell whether the circle had been reached.
  ASSERT_FALSE(hud->IsShowingRwFail());
  // Id 0 is a registered circle, so it is the kind of event, not an unknown id, that keeps the
  // dispatcher from acting.
  MOX_InGameEvent::OutGiftBrainrotZone(0);
  EXPECT_FALSE(hud->IsShowingRwFail());
}

// ---- simple zones, walked into -----------------------------------------------------------------

class SimpleZoneTest : public ZoneProtocolTest {
 protected:
  MOX_PlayerProcessing* player = nullptr;
  MOX_SellBrainrotZone* sell = nullptr;
  MOX_GearShopZone* shop = nullptr;
  MOX_UpSpeedZOne* speed = nullptr;

  void SetUp() override {
    ZoneProtocolTest::SetUp();
    player = Player();
    // The sell and shop boxes overlap between x = 0.5 and 1; the speed zone stands apart.
    sell = Zone<MOX_SellBrainrotZone>("Sell", {0.f, 1.f, 0.f});
    sell->sellPopup = Engine::GameObject::Create("SellPopup")->AddComponent<MOX_SellBrainrotController>();
    // The sell box reaches from x = -1 to 1 and this one from 0.5 to 2.5. The tests rely on it: a
    // player at -0.5 touches only the first, at 0.75 both, and at 2.5 only the second.
    shop = Zone<MOX_GearShopZone>("Shop", {1.5f, 1.f, 0.f});
    shop->gearPopup = Engine::GameObject::Create("GearPopup")->AddComponent<MOX_GearShopController>();
    speed = Zone<MOX_UpSpeedZOne>("Speed", {10.f, 1.f, 0.f});
    speed->upSpeedPopup = Engine::GameObject::Create("SpeedPopup")->AddComponent<MOX_UpSpeedPopup>();
    // The popup gets a frame of its own here, as this is the one popup whose opening is followed
    // through the queue.
    speed->upSpeedPopup->framePopup = Engine::GameObject::Create("SpeedFrame")->AddComponent<Engine::UI::RectTransform>();
    Frames(2);
  }
};

TEST_F(SimpleZoneTest, LeavingTheSellZoneEarlyRaisesOutAndNeverIn) {
  MoveTo(player, {-0.5f, 0.f, 0.f});
  EXPECT_TRUE(sell->isContact);
  EXPECT_TRUE(ring->isLoading);
  EXPECT_EQ(ring->_timeDelay, 0.5f);
  // Leaves well inside the delay of 0.5 seconds. The wait of a full second after the exit then
  // shows that the stopped ring does not finish later.
  Seconds(0.2);
  MoveTo(player, {-5.f, 0.f, 0.f});
  Seconds(1.0);
  EXPECT_FALSE(sell->isContact);
  EXPECT_EQ(rec.Count(T::OutSellBrainrotZone), 1);
  EXPECT_EQ(rec.Count(T::InSellBrainrotZone), 0);
  EXPECT_FALSE(sell->sellPopup->isShowPopup);
}

TEST_F(SimpleZoneTest, StayingOpensThePopupAndLeavingClosesIt) {
  MoveTo(player, {-0.5f, 0.f, 0.f});
  // Just past the sell zone's delay of 0.5 seconds, so the ring has run out and its In-event has
  // opened the popup.
  Seconds(0.6);
  EXPECT_TRUE(sell->sellPopup->isShowPopup);
  MoveTo(player, {-5.f, 0.f, 0.f});
  EXPECT_FALSE(sell->sellPopup->isShowPopup);

  MoveTo(player, {10.f, 0.f, 0.f});
  Seconds(0.1);  // speed zone delay 0 at creation
  EXPECT_TRUE(speed->upSpeedPopup->IsInQueue());
  EXPECT_TRUE(speed->upSpeedPopup->isBlockUI);
  MoveTo(player, {-5.f, 0.f, 0.f});
  // Closing may take some time, so a popup still in the queue is accepted as long as it is on its
  // way out.
  EXPECT_TRUE(!speed->upSpeedPopup->IsInQueue() || speed->upSpeedPopup->IsClosing());
}

TEST_F(SimpleZoneTest, ShopEnteredWhileTheSellRingRunsGetsNoRingUntilReentered) {
  MoveTo(player, {-0.5f, 0.f, 0.f});  // sell only
  ASSERT_TRUE(ring->isLoading);
  // The shop asks for the ring on entry, while the sell ring is running, and that request is
  // dropped. The contact is still noted, so being in contact does not mean that a ring is running
  // for the zone.
  MoveTo(player, {0.75f, 0.f, 0.f});  // both
  EXPECT_TRUE(shop->isContact);
  EXPECT_EQ(ring->_type, Z::SellZone);
  MoveTo(player, {2.5f, 0.f, 0.f});  // shop only: leaving the sell zone stops its ring
  EXPECT_FALSE(ring->isLoading);
  EXPECT_EQ(rec.Count(T::OutSellBrainrotZone), 1);
  // The dropped request is not repeated when the ring becomes free: the player stands in the shop
  // for a whole second and nothing opens.
  Seconds(1.0);
  EXPECT_EQ(rec.Count(T::InItemShopZone), 0);
  EXPECT_FALSE(shop->gearPopup->isShowFrame);

  // Going clear of both boxes and back makes a new entry, and this time the ring is free. The
  // shop's delay is 0 here, so a tenth of a second is enough.
  MoveTo(player, {6.f, 0.f, 0.f});
  MoveTo(player, {2.5f, 0.f, 0.f});
  Seconds(0.1);
  EXPECT_EQ(rec.Count(T::InItemShopZone), 1);
  EXPECT_TRUE(shop->gearPopup->isShowFrame);
}

TEST_F(ZoneProtocolTest, ZoneDelaysComeFromEntry16WhenItParses) {
  struct Case {
    std::string entry;
    float shop, sell, speed;
  };
  // A number replaces the delay of the three zones alike. Text that does not parse leaves them at
  // their own defaults, which differ: 0 for the shop and the speed zone, 0.5 for the sell zone.
  for (const Case& c : {Case{"0.25", 0.25f, 0.25f, 0.25f}, Case{"abc", 0.f, 0.5f, 0.f}}) {
    SCOPED_TRACE(c.entry);
    // The entry has to be in place before the zones are created, because they take their delay
    // from it by the end of their first frame.
    auto* rc = Remote({{16, c.entry}});
    auto* shop = Zone<MOX_GearShopZone>("Shop", {0.f, 0.f, 0.f});
    auto* sell = Zone<MOX_SellBrainrotZone>("Sell", {5.f, 0.f, 0.f});
    auto* speed = Zone<MOX_UpSpeedZOne>("Speed", {10.f, 0.f, 0.f});
    Frames(1);
    EXPECT_FLOAT_EQ(shop->timeDelay, c.shop);
    EXPECT_FLOAT_EQ(sell->timeDelay, c.sell);
    EXPECT_FLOAT_EQ(speed->timeDelay, c.speed);
    // The configuration object goes along with the zones, so the next case finds only its own
    // entry. The casts give the list one common element type.
    for (Engine::Component* z : {static_cast<Engine::Component*>(shop), static_cast<Engine::Component*>(sell),
                                 static_cast<Engine::Component*>(speed), static_cast<Engine::Component*>(rc)})
      Engine::GameObject::Destroy(z->gameObject());
    Frames(1);
  }
}

// ---- teleport zone -----------------------------------------------------------------------------

TEST(TeleportZoneRule, CarrierFromAnotherRoomIsStopped) {
  struct Case {
    int32_t zone, player;
    bool passes;
  };
  // A player with -1 carries nothing and passes everywhere; a zone with -2 lets every carrier
  // through; otherwise the two numbers must be equal. So zone 2 stops a carrier from 1, and zone
  // -1 stops one from 0.
  for (const Case& c : {Case{2, -1, true}, Case{2, 2, true}, Case{2, 1, false}, Case{-2, 1, true},
                        Case{-2, -1, true}, Case{-1, -1, true}, Case{-1, 0, false}}) {
    // The zone is made without a game object, so Accepts has to decide from its field and argument
    // alone.
    MOX_TeleportZone z;
    z.idZoneGetBrainrot = c.zone;
    EXPECT_EQ(z.Accepts(c.player), c.passes) << "zone " << c.zone << ", carry from " << c.player;
  }
}

TEST_F(ZoneProtocolTest, TeleportZoneRegistersOnEntryAndMovesThePlayer) {
  auto* player = Player();
  auto* tele = Zone<MOX_TeleportZone>("Tele", {0.f, 1.f, 0.f});
  tele->idZoneGetBrainrot = 2;
  tele->posTeleTo = Engine::GameObject::Create("Target")->transform();
  tele->posTeleTo->SetPosition({30.f, 0.f, 30.f});
  Frames(1);

  player->idZoneGetBrainrot = 1;  // carrying from room 1: stays
  MoveTo(player, {0.f, 0.f, 0.f});
  // A refused player leaves no trace: the zone is not registered, its id stays at -1 and no event
  // is raised.
  EXPECT_EQ(tele->idTeleportZone, -1);
  EXPECT_EQ(rec.Count(T::InTeleportZone), 0);

  // Steps out before the room number changes, because the zone decides on entry and a player
  // already inside would not enter again.
  MoveTo(player, {0.f, 0.f, -20.f});
  player->idZoneGetBrainrot = -1;
  MoveTo(player, {0.f, 0.f, 0.f});
  // The first accepted entry registers the zone, and 0 is the first place in the registry. This
  // must happen before the In-event, which finds the zone by that id.
  EXPECT_EQ(tele->idTeleportZone, 0);
  ASSERT_EQ(listener->teleportZones.size(), 1u);
  EXPECT_EQ(rec.Count(T::InTeleportZone), 1);
  Frames(5);
  EXPECT_NEAR(player->transform()->position().x, 30.f, 1e-3f);
  EXPECT_NEAR(player->transform()->position().z, 30.f, 1e-3f);

  // A second entry keeps the id (the registry only grows once per zone).
  MoveTo(player, {0.f, 0.f, 0.f});
  EXPECT_EQ(tele->idTeleportZone, 0);
  EXPECT_EQ(listener->teleportZones.size(), 1u);
}

// ---- safe line ----------------------------------------------------------------------------------

TEST(LineSafeZoneAxis, ThinnestSideOfTheBox) {
  struct Case {
    glm::vec3 size;
    int32_t axis;
  };
  // On a tie the lower axis wins: a cube gives 0, and {3, 1, 1} gives 1 although z is just as
  // thin.
  for (const Case& c : {Case{{0.2f, 5.f, 5.f}, 0}, Case{{5.f, 0.2f, 5.f}, 1}, Case{{5.f, 5.f, 0.2f}, 2},
                        Case{{1.f, 1.f, 1.f}, 0}, Case{{3.f, 1.f, 1.f}, 1}, Case{{3.f, 2.f, 1.f}, 2}})
    EXPECT_EQ(MOX_LineSafeZone::ThinnestAxis(c.size), c.axis) << c.size.x << "," << c.size.y << "," << c.size.z;
}

TEST_F(ZoneProtocolTest, SafeLineSetsTheSideAndEndsTheSlowdown) {
  struct Case {
    bool safeIsPositive;
    float enterZ;
    bool safe;
  };
  auto* player = Player();
  // The two flags and the two sides cover the four combinations. With `safeIsPositive` false the
  // safe side is negative z, so -0.3 is safe and 0.3 is not; with true it is the other way round.
  for (const Case& c : {Case{false, -0.3f, true}, Case{false, 0.3f, false}, Case{true, 0.3f, true},
                        Case{true, -0.3f, false}}) {
    SCOPED_TRACE(::testing::Message() << "safeIsPositive " << c.safeIsPositive << ", z " << c.enterZ);
    // The box is only 0.2 thick along z, so it ends at 0.1 on either side. A player centred at 0.3
    // touches it with the width of the body, and the side is judged by where the centre stands.
    auto* line = Zone<MOX_LineSafeZone>("Line", {0.f, 1.f, 0.f}, {20.f, 2.f, 0.2f});
    line->safeIsPositive = c.safeIsPositive;
    EXPECT_EQ(line->axis, 2);
    // Starts from the opposite of the expected value, so a line that does nothing fails in each
    // case.
    player->isInSaveZone = !c.safe;
    player->playerMove->speedBrainrotDelay = 1.5f;
    MoveTo(player, {0.f, 0.f, c.enterZ});
    EXPECT_EQ(player->isInSaveZone, c.safe);
    // The slowdown ends on contact with the line, on the unsafe side as well as on the safe one.
    EXPECT_FLOAT_EQ(player->playerMove->speedBrainrotDelay, 0.f);
    MoveTo(player, {0.f, 0.f, -10.f});
    Engine::GameObject::Destroy(line->gameObject());
    Frames(1);
  }
}

}  // namespace

// ---- the tutorial step list the zones consult ---------------------------------------------------

namespace {

TEST_F(ZoneProtocolTest, TeleportCompletesTheTeleportStepsOnlyWhileTheyShow) {
  auto* tut = Engine::GameObject::Create("Tutorial")->AddComponent<MOX_TutorialManager>();
  EXPECT_FALSE(tut->IsShowingTut(3)) << "no steps laid out: nothing is showing";
  // Completing a step that is not showing is refused, and an empty list must not be indexed.
  EXPECT_FALSE(tut->CompleteTutIfShowing(3));
  for (int i = 0; i < 6; ++i) {
    auto* step = Engine::GameObject::Create("Step")->AddComponent<MOX_ITutorial>();
    // Only step 5 is active. Step 3 exists but is hidden, so it must be passed over.
    step->gameObject()->SetActive(i == 5);
    tut->listTuts.push_back(step);
  }
  auto* player = Player();
  auto* tele = Zone<MOX_TeleportZone>("Tele", {0.f, 1.f, 0.f});
  tele->posTeleTo = Engine::GameObject::Create("Target")->transform();
  Frames(1);
  // Steps 0 to 4 passed, as a game that got this far has stored it.
  MOX_SavePref::SetTutorialPass(4);
  // The manager already exists and keeps its own count beside the stored one, so both are set to 4
  // to agree before the player enters.
  tut->tutPas = 4;
  MoveTo(player, {0.f, 0.f, 0.f});
  // Completing step 5 moves the count from 4 to 5, in memory and in the store. Six steps were laid
  // out, so index 5 is also the last, which ends the tutorial.
  EXPECT_EQ(tut->tutPas, 5) << "step 5 was showing, step 3 was not";
  EXPECT_EQ(MOX_SavePref::GetTutorialPass(), 5);
  EXPECT_TRUE(tut->completeShowTut) << "the last step is done";
}

}  // namespace

/*
 * Tests the static raise helpers of the in-game, UI and RZGameEvent types by listening to what
 * they send. A Capture puts itself on the list of one event type when built, copies each record
 * delivered to it, and leaves the list when it goes out of scope. Raises of a type go through one
 * shared record, so a field that a helper does not write still holds the value of an earlier
 * raise. Tests therefore fill that record with known values first, or check what is carried from
 * one raise to the next. Delivery happens inside the raise call, so results are read straight
 * after it, without running a frame.
 */
#include <functional>
#include <string>
#include <vector>

#include "../Core/CoreFixture.h"
#include "Event/EventRegister.h"
#include "Event/MOX_InGameEvent.h"
#include "Event/MOX_UIEvent.h"
#include "Event/RZGameEvent.h"

namespace {

// Registers on construction, so raises made before the declaration are not in got; a test can
// prime the shared record first and still count from zero. Entries are copies in order of
// delivery, so each keeps the fields of its own raise when a later raise rewrites the shared
// record.
template <class T>
class Capture : public RZEventListener<T> {
 public:
  Capture() { RZEventManager::AddListener<T>(this); }
  ~Capture() override { RZEventManager::RemoveListener<T>(this); }
  void OnRZEvent(const T& e) override { got.push_back(e); }
  std::vector<T> got;
};

using GameEventsTest = CoreFixture;

// An expected SellZone, 2.5 or 7 marks a field the helper must leave alone. For example,
// OffLoading(ItemZone, 4) expects ItemZone, 2.5 and 4: it writes zone and id but not the delay.
TEST_F(GameEventsTest, InGameRaisesWriteOnlyTheirOwnFields) {
  // Each raise follows ShowLoading(SellZone, 2.5, 7); fields a raise does not write keep those values.
  struct Case {
    const char* name;
    std::function<void()> raise;
    // Compared as an integer, so the table also pins the numbering of the event types from 0 to
    // 20; reordering that enum fails here.
    int type;
    MOX_ZoneType zone;
    float delay;
    // An id left out of ShowLoading or OffLoading arrives as -1, while 0 is an id like the others:
    // InCollectAllCoinZone(0) must replace the primed 7.
    int32_t id;
  };
  using Z = MOX_ZoneType;
  const Case cases[] = {
      {"ShowLoading", [] { MOX_InGameEvent::ShowLoading(Z::TeleportZone, 0.5f, 3); }, 0, Z::TeleportZone, 0.5f, 3},
      {"ShowLoading defaults", [] { MOX_InGameEvent::ShowLoading(Z::GiftCoil); }, 0, Z::GiftCoil, 1.0f, -1},
      {"OffLoading keeps the delay", [] { MOX_InGameEvent::OffLoading(Z::ItemZone, 4); }, 1, Z::ItemZone, 2.5f, 4},
      {"OffLoading default id", [] { MOX_InGameEvent::OffLoading(Z::UpSpeedZone); }, 1, Z::UpSpeedZone, 2.5f, -1},
      {"InItemShopZone", [] { MOX_InGameEvent::InItemShopZone(); }, 2, Z::SellZone, 2.5f, 7},
      {"OutItemShopZone", [] { MOX_InGameEvent::OutItemShopZone(); }, 3, Z::SellZone, 2.5f, 7},
      {"InSellBrainrotZone", [] { MOX_InGameEvent::InSellBrainrotZone(); }, 4, Z::SellZone, 2.5f, 7},
      {"OutSellBrainrotZone", [] { MOX_InGameEvent::OutSellBrainrotZone(); }, 5, Z::SellZone, 2.5f, 7},
      {"InUpSpeedZone", [] { MOX_InGameEvent::InUpSpeedZone(); }, 6, Z::SellZone, 2.5f, 7},
      {"OutUpSpeedZone", [] { MOX_InGameEvent::OutUpSpeedZone(); }, 7, Z::SellZone, 2.5f, 7},
      {"InCollectCoinZone", [] { MOX_InGameEvent::InCollectCoinZone(11); }, 8, Z::SellZone, 2.5f, 11},
      {"InCollectAllCoinZone", [] { MOX_InGameEvent::InCollectAllCoinZone(0); }, 9, Z::SellZone, 2.5f, 0},
      {"InLuckyBlockZone", [] { MOX_InGameEvent::InLuckyBlockZone(2); }, 10, Z::SellZone, 2.5f, 2},
      {"OutLuckBlockZone", [] { MOX_InGameEvent::OutLuckBlockZone(5); }, 11, Z::SellZone, 2.5f, 5},
      {"InBasePutBrainrotZone", [] { MOX_InGameEvent::InBasePutBrainrotZone(9); }, 12, Z::SellZone, 2.5f, 9},
      {"InTeleportZone", [] { MOX_InGameEvent::InTeleportZone(1); }, 13, Z::SellZone, 2.5f, 1},
      {"InUnlockHeadEnterZone", [] { MOX_InGameEvent::InUnlockHeadEnterZone(3); }, 14, Z::SellZone, 2.5f, 3},
      {"OutUnlockHeadEnterZone", [] { MOX_InGameEvent::OutUnlockHeadEnterZone(3); }, 15, Z::SellZone, 2.5f, 3},
      {"InGiftBrainrotZone", [] { MOX_InGameEvent::InGiftBrainrotZone(6); }, 16, Z::SellZone, 2.5f, 6},
      {"OutGiftBrainrotZone", [] { MOX_InGameEvent::OutGiftBrainrotZone(6); }, 17, Z::SellZone, 2.5f, 6},
      {"InGiftCoilZone", [] { MOX_InGameEvent::InGiftCoilZone(8); }, 18, Z::SellZone, 2.5f, 8},
      {"OutGiftCoilZone keeps the id", [] { MOX_InGameEvent::OutGiftCoilZone(); }, 19, Z::SellZone, 2.5f, 7},
      {"InBrainrotStealZone", [] { MOX_InGameEvent::InBrainrotStealZone(12); }, 20, Z::SellZone, 2.5f, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Must come before cap is built, or got would hold two records. It is repeated for each case
    // because the case before has changed the shared record.
    MOX_InGameEvent::ShowLoading(Z::SellZone, 2.5f, 7);
    Capture<MOX_InGameEvent> cap;
    c.raise();
    ASSERT_EQ(cap.got.size(), 1u);
    const MOX_InGameEvent& got = cap.got[0];
    EXPECT_EQ(static_cast<int>(got.EventType), c.type);
    EXPECT_EQ(got.E_ZoneType, c.zone);
    EXPECT_FLOAT_EQ(got.E_TimeDelay, c.delay);
    EXPECT_EQ(got.E_IdListener, c.id);
    // The shared record holds what was sent.
    EXPECT_EQ(MOX_InGameEvent::e.EventType, got.EventType);
    EXPECT_EQ(MOX_InGameEvent::e.E_IdListener, got.E_IdListener);
  }
}

// A new enumerator without a value of its own, placed ahead of BrainrotStealZone, would shift
// those after it and fail here. The highest value in the table is 11.
TEST_F(GameEventsTest, ZoneTypeValuesAreStable) {
  // Stored and compared as integers by the zones; the numbering must not drift.
  const std::pair<MOX_ZoneType, int> cases[] = {
      {MOX_ZoneType::ItemZone, 0},      {MOX_ZoneType::SellZone, 1},           {MOX_ZoneType::UpSpeedZone, 2},
      {MOX_ZoneType::CollectCoinZone, 3}, {MOX_ZoneType::CollectAllCoinZone, 4}, {MOX_ZoneType::LuckyBlockZone, 5},
      {MOX_ZoneType::BasePutBrainrotZone, 6}, {MOX_ZoneType::TeleportZone, 7}, {MOX_ZoneType::UnlockHeadEnterZone, 8},
      {MOX_ZoneType::GiftBrainrot, 9},  {MOX_ZoneType::GiftCoil, 10},          {MOX_ZoneType::BrainrotStealZone, 11},
  };
  for (auto [zone, value] : cases) EXPECT_EQ(static_cast<int>(zone), value);
}

// Alpha decides for black, and nearly zero counts as zero: 1e-6 becomes white while 1e-4 is kept,
// so the threshold lies between the two. Opaque black has the same red, green and blue as
// transparent black, so testing those three alone would wrongly turn it white.
TEST_F(GameEventsTest, NoticeColourFallsBackToWhiteOnlyForTransparentBlack) {
  struct Case {
    const char* name;
    glm::vec4 given;
    glm::vec4 expect;
  };
  const Case cases[] = {
      {"transparent black means white", glm::vec4(0.0f), glm::vec4(1.0f)},
      {"almost nothing is still nothing", glm::vec4(0.0f, 0.0f, 0.0f, 1e-6f), glm::vec4(1.0f)},
      {"opaque black is kept", glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)},
      {"faint but present is kept", glm::vec4(0.0f, 0.0f, 0.0f, 1e-4f), glm::vec4(0.0f, 0.0f, 0.0f, 1e-4f)},
      {"red is kept", glm::vec4(1.0f, 0.0f, 0.0f, 1.0f), glm::vec4(1.0f, 0.0f, 0.0f, 1.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Capture<MOX_UIEvent> cap;
    MOX_UIEvent::ShowNotifyText("x", MOX_TextNotifyType::None, MOX_NotifyEffectType::None, 2.0f, c.given);
    ASSERT_EQ(cap.got.size(), 1u);
    // Compared exactly, so a colour that is kept must arrive unaltered, without clamping or
    // rounding.
    EXPECT_EQ(cap.got[0].E_Color, c.expect);
  }
}

// Notices and payments alternate and are all captured before the checks, so each record shows both
// what its own raise wrote and what the raise before it left behind.
TEST_F(GameEventsTest, NoticeDefaultsAndMoneyKeepsTheNoticeFields) {
  Capture<MOX_UIEvent> cap;
  // Only the text is given here; the checks on the first record pin the defaults as None, None, 2
  // seconds and white.
  MOX_UIEvent::ShowNotifyText("钱不够");
  MOX_UIEvent::AddMoney(-250, false);
  // Each argument differs from what the first notice left in the record, so a field that the
  // helper failed to write would show up as a stale value.
  MOX_UIEvent::ShowNotifyText("偷窃成功", MOX_TextNotifyType::StealBrainrotComplete, MOX_NotifyEffectType::ScaleLoop,
                              3.5f, glm::vec4(0.f, 1.f, 0.f, 1.f));
  MOX_UIEvent::AddMoney(1000, true);
  ASSERT_EQ(cap.got.size(), 4u);

  const MOX_UIEvent& notice = cap.got[0];
  EXPECT_EQ(notice.EventType, MOX_UIEventType::ShowNotifyText);
  EXPECT_EQ(notice.E_Str, "钱不够");
  EXPECT_EQ(notice.E_TextNotifyType, MOX_TextNotifyType::None);
  EXPECT_EQ(notice.E_NotifyEffectType, MOX_NotifyEffectType::None);
  EXPECT_FLOAT_EQ(notice.E_TimeDelayOffNotify, 2.0f);
  EXPECT_EQ(notice.E_Color, glm::vec4(1.0f));

  const MOX_UIEvent& pay = cap.got[1];
  EXPECT_EQ(pay.EventType, MOX_UIEventType::AddMoney);
  EXPECT_EQ(pay.E_MoneyAdd, -250);
  EXPECT_FALSE(pay.E_isPlaySound);
  EXPECT_EQ(pay.E_Str, "钱不够") << "money leaves the notice text alone";

  const MOX_UIEvent& notice2 = cap.got[2];
  EXPECT_EQ(notice2.E_MoneyAdd, -250) << "a notice leaves the money fields alone";
  EXPECT_EQ(notice2.E_TextNotifyType, MOX_TextNotifyType::StealBrainrotComplete);
  EXPECT_EQ(notice2.E_NotifyEffectType, MOX_NotifyEffectType::ScaleLoop);
  EXPECT_FLOAT_EQ(notice2.E_TimeDelayOffNotify, 3.5f);

  // This payment follows the second notice, so it carries that notice's text and green colour
  // instead of those of the first.
  const MOX_UIEvent& gain = cap.got[3];
  EXPECT_EQ(gain.E_MoneyAdd, 1000);
  EXPECT_TRUE(gain.E_isPlaySound);
  EXPECT_EQ(gain.E_Str, "偷窃成功");
  EXPECT_EQ(gain.E_Color, glm::vec4(0.f, 1.f, 0.f, 1.f));
}

// Cut to 32 bits, the first amount would become 0 and the second -1. The closing 0 shows that a
// zero amount is written too, and does not leave the previous one in place.
TEST_F(GameEventsTest, MoneyBeyondThirtyTwoBitsArrivesWhole) {
  Capture<MOX_UIEvent> cap;
  const int64_t amounts[] = {int64_t{1} << 40, -(int64_t{1} << 40) - 1, 0};
  for (int64_t a : amounts) MOX_UIEvent::AddMoney(a, true);
  ASSERT_EQ(cap.got.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(cap.got[i].E_MoneyAdd, amounts[i]);
}

// A listener that raises another event through the same shared record while being called.
class Chained : public RZEventListener<MOX_InGameEvent> {
 public:
  Chained() { RZEventManager::AddListener<MOX_InGameEvent>(this); }
  ~Chained() override { RZEventManager::RemoveListener<MOX_InGameEvent>(this); }
  // The nested raise reaches this listener as well. Its type is InSellBrainrotZone, which fails
  // the condition, so the recursion ends after one level.
  void OnRZEvent(const MOX_InGameEvent& e) override {
    if (e.EventType == MOX_InGameEventType::StartShowLoadingZone) MOX_InGameEvent::InSellBrainrotZone();
  }
};

// The nested raise runs to its end inside the call to chained, so early hears InSellBrainrotZone
// first and the outer event second. By then the shared record's type has been overwritten, so the
// outer delivery cannot depend on reading it again.
TEST_F(GameEventsTest, ARaiseFromInsideAListenerDoesNotChangeWhatTheOthersReceive) {
  Capture<MOX_InGameEvent> early;  // registered first: called last
  Chained chained;                 // registered last: called first, and re-raises
  MOX_InGameEvent::ShowLoading(MOX_ZoneType::SellZone, 1.5f, 2);
  ASSERT_EQ(early.got.size(), 2u);
  EXPECT_EQ(early.got[0].EventType, MOX_InGameEventType::InSellBrainrotZone);
  // The type is what tells the two records apart: the nested raise does not write the delay, so
  // both carry 1.5.
  EXPECT_EQ(early.got[1].EventType, MOX_InGameEventType::StartShowLoadingZone);
  EXPECT_FLOAT_EQ(early.got[1].E_TimeDelay, 1.5f);
}

// The raises of the two types are interleaved, so a listener placed on the wrong list would show
// up as a wrong count.
TEST_F(GameEventsTest, EventTypesAreHeardSeparately) {
  Capture<MOX_InGameEvent> inGame;
  Capture<RZGameEvent> game;
  RZGameEvent::Trigger("level_start");
  MOX_InGameEvent::InTeleportZone(0);
  RZGameEvent::Trigger("level_end");
  ASSERT_EQ(game.got.size(), 2u);
  EXPECT_EQ(game.got[0].EventName, "level_start");
  EXPECT_EQ(game.got[1].EventName, "level_end");
  EXPECT_EQ(RZGameEvent::e.EventName, "level_end");
  ASSERT_EQ(inGame.got.size(), 1u);
  EXPECT_EQ(inGame.got[0].EventType, MOX_InGameEventType::InTeleportZone);
}

// Arguments are positional and numbers convert silently into one another, so the distinct values
// -9 and 4 would reveal a swapped initialisation.
TEST_F(GameEventsTest, ConstructorsSetEveryField) {
  MOX_InGameEvent g(MOX_InGameEventType::InTeleportZone, MOX_ZoneType::TeleportZone, 0.25f, 4);
  EXPECT_EQ(g.EventType, MOX_InGameEventType::InTeleportZone);
  EXPECT_EQ(g.E_ZoneType, MOX_ZoneType::TeleportZone);
  EXPECT_FLOAT_EQ(g.E_TimeDelay, 0.25f);
  EXPECT_EQ(g.E_IdListener, 4);
  MOX_UIEvent u(MOX_UIEventType::AddMoney, "t", MOX_TextNotifyType::EndDay, -9, MOX_NotifyEffectType::ScaleLoop, 4.f,
                glm::vec4(0.5f), true);
  EXPECT_EQ(u.EventType, MOX_UIEventType::AddMoney);
  EXPECT_EQ(u.E_Str, "t");
  EXPECT_EQ(u.E_TextNotifyType, MOX_TextNotifyType::EndDay);
  EXPECT_EQ(u.E_MoneyAdd, -9);
  EXPECT_EQ(u.E_NotifyEffectType, MOX_NotifyEffectType::ScaleLoop);
  EXPECT_FLOAT_EQ(u.E_TimeDelayOffNotify, 4.f);
  EXPECT_EQ(u.E_Color, glm::vec4(0.5f));
  EXPECT_TRUE(u.E_isPlaySound);
  EXPECT_EQ(RZGameEvent("n").EventName, "n");
}

}  // namespace

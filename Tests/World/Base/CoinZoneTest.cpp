// Money collection: a slot's coin zone and its yield, the collect-all zone, and the wallet.
#include <gtest/gtest.h>
#include <fmt/format.h>
#include <unistd.h>

#include <filesystem>

#include "BaseFixture.h"
#include "Tests/Storage/SimulatedDisk.h"

namespace {

// Drives coin zones by simulated time and checks the path the money takes. A slot's productivity
// feeds its zone's pending profit; the player's entry raises a zone event, whose handler collects
// the profit into the wallet, and the wallet writes the new amount to the store and to its label.
// The collect-all tests add a second route that empties the slots together. The later tests work
// on the wallet alone, then on the two notices of the canvas, the last of them with a real store
// directory on a simulated disk. Expected sums depend on one timing rule: an addition comes at
// once on set-up, then one each second.
class CoinZoneTest : public BaseFixture {
 protected:
  void SetUp() override {
    BaseFixture::SetUp();
    RestorePlayerBase();
  }
  MOX_CollectCoinZone* Zone(int i) { return slots[static_cast<size_t>(i)]->collectCoinZone; }
};

// The product is cut down, not rounded: 7 * 1.5 = 10.5 gives 10, and 3 * 0.5 = 1.5 gives 1.
// Because the arithmetic is in float, 16777217 (2^24 + 1) has no exact value and becomes 16777216
// even with a multiplier of 1.
TEST_F(CoinZoneTest, YieldPerSecondIsTruncatedInFloat) {
  struct Case {
    int64_t productivity;
    float multi;
    int64_t perSecond;
  };
  const Case cases[] = {{7, 1.5f, 10}, {100, 1.f, 100}, {3, 0.5f, 1}, {0, 2.f, 0}, {16777217, 1.f, 16777216}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.productivity);
    auto* zone = Zone(0);
    // The cases share one zone, so the pending money of the case before must go first; otherwise
    // the exact comparisons below would include it.
    zone->CollectCoin();
    zone->profit = 0;
    // The multiplier has to be in place before the productivity, because the first addition is
    // made inside SetupProductivity.
    zone->SetMulti(c.multi);
    zone->SetupProductivity(c.productivity);
    // The first addition comes at once; then one per second.
    EXPECT_EQ(zone->GetProfitCur(), c.perSecond);
    Seconds(3.0);
    // Three seconds bring three more additions on top of the immediate one, hence four: 40 for the
    // first case.
    EXPECT_EQ(zone->GetProfitCur(), 4 * c.perSecond);
  }
}

// The label is one addition behind the profit. Set-up adds 5 while the label still reads 0; a
// second later the profit is 10 and the label reads 5.
TEST_F(CoinZoneTest, LabelShowsTheAmountBeforeTheLatestAddition) {
  auto* zone = Zone(1);
  zone->SetupProductivity(5);
  EXPECT_TRUE(zone->profitText->gameObject()->activeSelf());
  EXPECT_EQ(zone->profitText->text(), MOX_ConstName::NumberToWords(0));
  Seconds(1.0);
  EXPECT_EQ(zone->GetProfitCur(), 10);
  EXPECT_EQ(zone->profitText->text(), MOX_ConstName::NumberToWords(5));
  zone->SetupProductivity(0);  // picking the brainrot up
  EXPECT_FALSE(zone->profitText->gameObject()->activeSelf());
}

TEST_F(CoinZoneTest, WalkingOntoTheZoneCollectsIntoTheStoredWallet) {
  const int64_t start = wallet->moneyCur;
  auto record = Record(2, 25);
  slots[0]->ActionSetBrainrot(record, false);
  // Ten seconds give ten additions plus the immediate one, so 11 * 25 = 275 is pending.
  Seconds(10.0);
  const int64_t pending = Zone(0)->GetProfitCur();
  EXPECT_EQ(pending, 11 * 25);
  Zone(0)->OnPlayerEnter();  // the dispatcher answers InCollectCoinZone with CollectCoin
  EXPECT_EQ(Zone(0)->GetProfitCur(), 0);
  EXPECT_EQ(wallet->moneyCur, start + pending);
  // The wallet's field, the store and the label are checked separately, since a collection has to
  // reach all three.
  EXPECT_EQ(MOX_SavePref::GetMoney(), start + pending);
  EXPECT_EQ(walletText->text(), MOX_ConstName::NumberToWords(start + pending));
  EXPECT_EQ(Zone(0)->idCollectCoinZone, 0);
  EXPECT_EQ(listener->collectCoinZones.size(), 1u);
}

// No time passes between placing and entering, so the 40 paid is exactly the addition made at
// set-up.
TEST_F(CoinZoneTest, CollectingAFreshlyPlacedBrainrotPaysTheFirstSecond) {
  const int64_t start = wallet->moneyCur;
  slots[0]->ActionSetBrainrot(Record(2, 40), false);
  Zone(0)->OnPlayerEnter();
  EXPECT_EQ(wallet->moneyCur, start + 40);
}

TEST_F(CoinZoneTest, NewProductivityCollectsPendingMoneyFirst) {
  const int64_t start = wallet->moneyCur;
  Zone(0)->SetupProductivity(10);
  Seconds(2.0);
  // Changing the productivity pays out what is pending before the new rate applies: 10 at once and
  // 10 for each of two seconds, 30 in all. Without that step, picking a brainrot up would lose its
  // unpaid money.
  Zone(0)->SetupProductivity(0);
  EXPECT_EQ(wallet->moneyCur, start + 30);
  EXPECT_EQ(Zone(0)->GetProfitCur(), 0);
  Seconds(2.0);
  EXPECT_EQ(Zone(0)->GetProfitCur(), 0) << "an empty slot's routine adds nothing";
  Zone(0)->OnPlayerEnter();
  EXPECT_EQ(wallet->moneyCur, start + 30) << "no brainrot: nothing to collect";
}

TEST_F(CoinZoneTest, BotZonesNeverAccumulateNorRaise) {
  ZoneEventRecorder rec;
  auto* zone = Zone(2);
  // The bot flag comes before the productivity; on a player's zone the next call would already add
  // 50.
  zone->SetIsInFactoryBot(true);
  zone->SetupProductivity(50);
  Seconds(2.0);
  EXPECT_EQ(zone->GetProfitCur(), 0);
  EXPECT_FALSE(zone->profitText->gameObject()->activeSelf());
  zone->OnPlayerEnter();
  EXPECT_TRUE(rec.events.empty());
}

// Checks the amount on the sign, the payment, and the one-second pause that follows a collection,
// during which both a new collection and the sign's refresh are held back.
TEST_F(CoinZoneTest, CollectAllSumsTheSlotsAndCollectsOncePerSecond) {
  auto* mapGo = Engine::GameObject::CreateInactive("Map");
  auto* map = mapGo->AddComponent<MOX_MapController>();
  map->basePlayer = base;
  // The map's object stays inactive, so the test fills in basePlayer and the static Ins by hand.
  // Both are set before the first frame runs the collect-all zone.
  MOX_MapController::Ins = map;
  auto* allGo = Engine::GameObject::Create("CollectAll");
  auto* all = allGo->AddComponent<MOX_CollectAllCoinZone>();
  all->text = Engine::GameObject::Create("Sign", allGo->transform())->AddComponent<Engine::UI::WorldText>();
  Frames(1);

  const int64_t start = wallet->moneyCur;
  slots[0]->ActionSetBrainrot(Record(1, 10), false);
  slots[1]->ActionSetBrainrot(Record(2, 20), false);
  // Long enough for one refresh but short of the second addition at 1 s, so the slots hold only
  // their first 10 and 20, and 30 is exact.
  Seconds(0.6);  // within 0.5 s of a refresh
  EXPECT_EQ(all->profitCur, base->GetTotalAllProfit());
  EXPECT_EQ(all->profitCur, 30);
  EXPECT_EQ(all->text->text(), "全部收集\n<color=#00FF00>" + MOX_ConstName::NumberToWords(30) + "</color>");

  all->OnPlayerEnter();
  EXPECT_EQ(wallet->moneyCur, start + 30);
  EXPECT_EQ(all->profitCur, 0) << "the sign drops to 0 at once";
  EXPECT_EQ(all->text->text(), "全部收集\n<color=#00FF00>" + MOX_ConstName::NumberToWords(0) + "</color>");
  Seconds(0.5);
  all->OnPlayerEnter();  // within a second: ignored
  EXPECT_EQ(wallet->moneyCur, start + 30);
  EXPECT_EQ(all->profitCur, 0) << "the refresh pauses for a second";
  // Now 1.1 s have passed since the collection, so the pause is over and the next entry pays
  // again. The check asks only for more than before and does not fix how many additions have come
  // in.
  Seconds(0.6);
  all->OnPlayerEnter();
  EXPECT_GT(wallet->moneyCur, start + 30);

  // Ins is static and outlives the test, so it is cleared before the map is destroyed; otherwise
  // it would point at a dead object.
  MOX_MapController::Ins = nullptr;
  Engine::GameObject::Destroy(mapGo);
}

// The wallet itself.
class MoneyUITest : public BaseFixture {};

TEST_F(MoneyUITest, StartsFromTheStoredMoney) {
  EXPECT_EQ(wallet->moneyCur, 1500);
  EXPECT_EQ(walletText->text(), "$1,5K");
  // The wallet reads the store when the world is built, so a changed stored amount shows only
  // after tearing the world down and building it again.
  DestroyWorld();
  MOX_SavePref::SaveMoney(42);
  Build();
  EXPECT_EQ(wallet->moneyCur, 42);
}

// Follows one wallet through a gain, a zero, a spend down to 0 and an overdraft. Adding 0 writes
// nothing, while the overdraft is kept and stored as -10 and only the label holds at $0.
TEST_F(MoneyUITest, AddMoneyChangesShowsAndStores) {
  struct Case {
    int64_t add;
    int64_t after;
    bool stored;
  };
  // Applied in order on one wallet that starts at 1500.
  const Case cases[] = {{500, 2000, true}, {0, 2000, false}, {-2000, 0, true}, {-10, -10, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.add);
    // Deleting the key first makes HasKey below tell whether this very call wrote, not an earlier
    // one.
    Store().DeleteKey(MOX_ConstName::Money);
    MOX_UIEvent::AddMoney(c.add, c.add > 0);
    EXPECT_EQ(wallet->moneyCur, c.after);
    EXPECT_EQ(Store().HasKey(MOX_ConstName::Money), c.stored);
    // Stored as it stands; reading a negative amount back is damage (the default), see SavePrefTest.
    if (c.stored) { EXPECT_EQ(Store().GetString(MOX_ConstName::Money, ""), std::to_string(c.after)); }
  }
  EXPECT_EQ(walletText->text(), "$0") << "a negative wallet shows $0";
}

TEST_F(MoneyUITest, PerHourText) {
  wallet->SetProductOnHour(72000);
  EXPECT_EQ(perHourText->text(), "<size=35><color=#FFFFFF>赚取</color></size> <size=40><color=#00FF00>" +
                                     MOX_ConstName::NumberToWords(72000) +
                                     "/h</color></size> <size=35><color=#FFFFFF>离线</color></size>");
}

TEST_F(MoneyUITest, RewardFailedNoticePlaysOnceAtATime) {
  auto* canvas = MOX_CanvasManager::Instance();
  auto* notice = Engine::GameObject::Create("RwFail");
  notice->SetActive(false);
  canvas->showRWFailGO = notice;
  canvas->ShowRwFail();
  EXPECT_TRUE(notice->activeSelf());
  EXPECT_TRUE(canvas->IsShowingRwFail());
  Seconds(1.0);
  canvas->ShowRwFail();  // ignored while it plays
  // This is 4.2 s after the first call. The notice has ended by then, and the call at 1 s has not
  // prolonged it; a call after the end shows it again.
  Seconds(3.2);
  EXPECT_FALSE(notice->activeSelf());
  EXPECT_FALSE(canvas->IsShowingRwFail());
  canvas->ShowRwFail();
  EXPECT_TRUE(notice->activeSelf());
}

// The player is told when the disk fills: the save that met it went through on the store's reserve,
// and the HUD pops the disk-full notice.
TEST_F(MoneyUITest, DiskFullNoticeShowsWhenASaveNeededTheReserve) {
  auto* canvas = MOX_CanvasManager::Instance();
  auto* notice = Engine::GameObject::Create("DiskFull");
  notice->SetActive(false);
  canvas->diskFullGO = notice;
  // The process id in the name keeps test runs at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / fmt::format("headroom-diskfull-{}", getpid());
  std::filesystem::remove_all(dir);
  const auto hook = Store().SpaceChanged().Add(MOX_CanvasManager::OnStoreSpace);  // as the boot adds it
  {
    // 2^40 is ample room, so the first save below succeeds without a notice. The disk lives only
    // in this block, and the reopening after it no longer goes through the simulation.
    SimulatedDisk disk(dir, uint64_t{1} << 40);
    ASSERT_TRUE(Store().Open(dir));
    MOX_UIEvent::AddMoney(500, false);
    ASSERT_TRUE(Store().Save());
    EXPECT_FALSE(notice->activeSelf());
    // With nothing left free, the next save can succeed only on the reserve, and that is what
    // raises the notice.
    disk.LeaveFree(0);
    MOX_UIEvent::AddMoney(700, false);
    EXPECT_TRUE(Store().Save());
    EXPECT_TRUE(notice->activeSelf());
    EXPECT_TRUE(canvas->IsShowingDiskFull());
    EXPECT_TRUE(ErrorMentions("the disk is full"));
    Seconds(7.5);
    EXPECT_FALSE(notice->activeSelf());
    EXPECT_TRUE(Store().Close());
  }
  // The hook was added to a store that outlives this test, so it is taken off again before later
  // tests use the store.
  Store().SpaceChanged().Remove(hook);
  ASSERT_TRUE(Store().Open(dir));
  // The wallet object still held 1500 when the empty directory was opened, so it wrote 2000 and
  // then 2700. Reading 2700 back after a reopen shows the amount came from the files and not from
  // memory.
  EXPECT_EQ(MOX_SavePref::GetMoney(), 1500 + 500 + 700) << "the save that met the full disk is on the disk";
  // Puts the store back in memory for the tests that follow, and does so before its directory is
  // deleted.
  Store().OpenInMemory();
  std::filesystem::remove_all(dir);
}

}  // namespace

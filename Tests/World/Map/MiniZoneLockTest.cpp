// The head locks in the game as the level lays them out: paying opens the head and the store
// keeps it open across a restart; too little money changes nothing; advertisements count toward
// the lock's need, a failed one adds nothing; the ring opens the advertisement flow; an open head's
// teleport takes the player in.
#include <glm/glm.hpp>

#include "Engine/Render/MeshRenderer.h"
#include "Engine/UI/WorldText.h"
#include "Event/InGame/MOX_TeleportZone.h"
#include "GamePlay/MOX_UnlockMiniZone.h"
#include "Input/MOX_Interactive.h"
#include "SupportChange/MOX_ConstName.h"
#include "SupportChange/MOX_SavePref.h"
#include "Tests/World/Map/OfferZonesGameFixture.h"

namespace {

class MiniZoneLockTest : public OfferZonesGame {
 protected:
  static MOX_UnlockMiniZone* Lock(int k) { return MOX_MapController::Ins->unlockMiniZones.at(k); }

  /// Everything that shows a head as open or closed agrees with `open`.
  static void ExpectLook(int k, bool open) {
    MOX_UnlockMiniZone* lock = Lock(k);
    EXPECT_EQ(lock->isUnlock, open) << k;
    EXPECT_EQ(lock->gameObject()->activeSelf(), !open) << "the lock stands only while closed: " << k;
    ASSERT_NE(lock->lockEnterObject, nullptr);
    EXPECT_EQ(lock->lockEnterObject->activeSelf(), !open) << "the barrier: " << k;
    ASSERT_NE(lock->teleportZone, nullptr);
    EXPECT_EQ(lock->teleportZone->gameObject()->activeSelf(), open) << "the head's teleport: " << k;
    ASSERT_NE(lock->enterZoneMesh, nullptr);
    EXPECT_EQ(lock->enterZoneMesh->sharedMaterial(), lock->enterZoneMats[open ? 0 : 1]) << k;
    const auto dump = StateDump::Capture()["miniZones"];
    ASSERT_GT(dump.size(), static_cast<size_t>(k));
    EXPECT_EQ(dump[k]["open"].get<bool>(), open) << k;
  }
};

TEST_F(MiniZoneLockTest, APaidHeadIsStoredOpenAndARestartKeepsItOpen) {
  MOX_UnlockMiniZone* lock = Lock(1);
  const int64_t price = lock->moneyRequireUnlock;
  ASSERT_GT(price, 0);
  EXPECT_EQ(lock->moneyRequireText->text(), MOX_ConstName::NumberToWords(price));
  EXPECT_EQ(StateDump::Capture()["miniZones"][1]["price"].get<int64_t>(), price);
  ExpectLook(1, false);

  // One short: the red notice, and nothing else moves.
  SetWallet(price - 1);
  lock->unlockInteractive->OnClickUI();
  RunFor(0.1);
  EXPECT_EQ(Notice(), "钱不够");
  EXPECT_EQ(Wallet(), price - 1);
  ExpectLook(1, false);
  EXPECT_EQ(MOX_SavePref::GetDataUnlockMinizone().at(1), 0);

  // Exactly the price: paid to the last coin.
  RunFor(3.5);  // the notice has gone
  SetWallet(price);
  lock->unlockInteractive->OnClickUI();
  RunFor(0.1);
  EXPECT_EQ(Wallet(), 0);
  EXPECT_EQ(MOX_SavePref::GetMoney(), 0);
  ExpectLook(1, true);
  EXPECT_EQ(MOX_SavePref::GetDataUnlockMinizone().at(1), 1);
  ExpectLook(2, false);

  Restart();
  ExpectLook(1, true);
  ExpectLook(2, false);
  EXPECT_EQ(Wallet(), 0) << "the price is not taken again, nor given back";
}

TEST_F(MiniZoneLockTest, AdvertisementsCountTowardTheNeedAndAFailedOneAddsNothing) {
  MOX_UnlockMiniZone* lock = Lock(2);
  ASSERT_EQ(lock->numAdNeed, 2) << "the bundled configuration asks two advertisements for head 2";
  ASSERT_TRUE(lock->unlockAdInteractive->gameObject()->activeSelf()) << "advertisements are on";
  EXPECT_EQ(lock->adRequireText->text(), "(0/2)");
  const int64_t wallet = Wallet();

  lock->unlockAdInteractive->OnClickUI();
  RunFor(0.5);
  EXPECT_EQ(lock->numAdCur, 1);
  EXPECT_EQ(lock->adRequireText->text(), "(1/2)");
  ExpectLook(2, false);

  NextAdFails();
  lock->unlockAdInteractive->OnClickUI();
  RunFor(0.5);
  EXPECT_EQ(lock->numAdCur, 1) << "a skipped advertisement counts for nothing";
  EXPECT_EQ(lock->adRequireText->text(), "(1/2)");
  EXPECT_FALSE(Notice().empty()) << "the reward-failed notice shows";
  ExpectLook(2, false);

  // The last one through the ring: standing in the lock's volume until the ring runs out.
  RunFor(3.5);
  PutPlayerAt(lock->transform());
  EXPECT_TRUE(lock->isContact);
  RunFor(2.0);
  ExpectLook(2, true);
  EXPECT_EQ(lock->adRequireText->text(), "(2/2)");
  EXPECT_EQ(MOX_SavePref::GetDataUnlockMinizone().at(2), 1);
  EXPECT_EQ(Wallet(), wallet) << "advertisements cost no money";

  // The open head's teleport takes a player who carries nothing inside.
  MOX_TeleportZone* tele = lock->teleportZone;
  PutPlayerAt(tele->transform());
  RunFor(0.5);
  const glm::vec3 at = Player()->transform()->position();
  const glm::vec3 to = tele->posTeleTo->position();
  EXPECT_LT(glm::distance(glm::vec2(at.x, at.z), glm::vec2(to.x, to.z)), 1.5f);
}

}  // namespace

// The two announcements about brainrots: the first-time brainrot drawn with its own look (the
// inventory's icon and the look's mark over it), and the arrival of the celestial brainrots,
// shown 2 s after the loading overlay is gone, with the blocker, behind whatever is on screen, and
// closed by itself 3 s after it has opened.
#include <gtest/gtest.h>

#include "Engine/UI/Image.h"
#include "Scenes/Looks/IconLook.h"
#include "Tests/Economy/BookAndSellFixture.h"
#include "UI/Popup/MOX_NewCelestialPopup.h"
#include "UI/Popup/MOX_Setting.h"

namespace {

class NewBrainrotPopupsTest : public BookAndSellFixture {
 protected:
  MOX_NewCelestialPopup* Celestial() const { return hud->newCelestialPopup; }
};

}  // namespace

TEST_F(NewBrainrotPopupsTest, TheNewBrainrotIsDrawnWithItsOwnLookAndItsMark) {
  inventory->brainrotSprites = Looks::DefineBrainrotIcons(Catalogue());
  MOX_GetNewBrainrotPopup* popup = hud->getNewBrainrotPopup;
  ASSERT_NE(popup->avatarMark, nullptr);
  book->ItemCollected(*Catalogued(5));
  Seconds(0.6);
  ASSERT_TRUE(popup->isShow);
  EXPECT_EQ(popup->avatarImage->sprite(), Looks::BrainrotIconName(5));
  EXPECT_EQ(popup->avatarMark->sprite(), Looks::MarkName(Looks::BrainrotIconName(5)));
  EXPECT_TRUE(popup->avatarMark->gameObject()->activeInHierarchy());
  Seconds(3.5);
  ASSERT_FALSE(popup->IsInQueue());

  // A picture whose look has no mark shows none (not the last brainrot's).
  inventory->brainrotSprites[1] = "circle";
  book->ItemCollected(*Catalogued(1));
  Seconds(0.6);
  ASSERT_TRUE(popup->isShow);
  EXPECT_EQ(popup->avatarImage->sprite(), "circle");
  EXPECT_FALSE(popup->avatarMark->gameObject()->activeSelf());
}

TEST_F(NewBrainrotPopupsTest, TheCelestialAnnouncementWaitsForTheLoadingOverlayThenTwoSeconds) {
  ASSERT_NE(Celestial(), nullptr);
  Seconds(3.0);  // the map has set up and hidden its overlay
  if (!hud->Loading) hud->Loading = Engine::GameObject::Create("Loading", root_->transform());
  hud->Loading->SetActive(true);  // as while the map is still loading
  Celestial()->ShowNewCelestial();
  Seconds(5.0);
  EXPECT_FALSE(Celestial()->IsInQueue()) << "the map is still loading";
  hud->Loading->SetActive(false);
  Seconds(1.9);
  EXPECT_FALSE(Celestial()->IsInQueue()) << "2 s after the overlay went";
  Seconds(0.2);
  ASSERT_TRUE(Celestial()->IsInQueue());
  Seconds(0.6);
  ASSERT_TRUE(Celestial()->isShow);
  EXPECT_TRUE(Celestial()->bgBlock && Celestial()->bgBlock->activeSelf()) << "opened with the blocker";
  Seconds(2.8);
  EXPECT_TRUE(Celestial()->IsFrameShown()) << "still up just under 3 s after it opened";
  Seconds(1.0);
  EXPECT_FALSE(Celestial()->IsInQueue());
}

TEST_F(NewBrainrotPopupsTest, TheCelestialAnnouncementQueuesBehindTheWindowOnScreen) {
  if (hud->Loading) hud->Loading->SetActive(false);
  hud->settingPopup->OpenPopup(true);
  Seconds(0.6);
  ASSERT_TRUE(hud->settingPopup->isShow);
  Celestial()->ShowNewCelestial();
  Seconds(2.5);
  ASSERT_TRUE(Celestial()->IsInQueue());
  EXPECT_TRUE(hud->settingPopup->isShow) << "not interrupting";
  EXPECT_EQ(hud->HeadPopup(), hud->settingPopup);
  Seconds(6.0);
  EXPECT_TRUE(Celestial()->IsInQueue()) << "its 3 s count from when it has shown";
  EXPECT_TRUE(hud->settingPopup->isShow);
  hud->settingPopup->ClosePopup();
  Seconds(1.5);
  ASSERT_TRUE(Celestial()->isShow);
  Seconds(3.5);
  EXPECT_FALSE(Celestial()->IsInQueue());
  EXPECT_TRUE(hud->queuePopup.empty());
}

// The collection book: its cards from the catalogue, the counter, obtaining a brainrot the first
// time and again, the stored list (damaged ones included) across a restart, and the pick-up
// reporting to it.
#include <gtest/gtest.h>

#include "Tests/Economy/BookAndSellFixture.h"
#include "UI/MOX_ScrollList.h"
#include "UI/Tutorials/MOX_TutorialManager.h"

namespace {

// Feeds brainrot records to the collection book and compares what comes out: the counter, the
// cards, the stored "DataCollected" string, the announcement popup and the notice text. The book,
// HUD, notice and player are shared through the fixture, and notice texts are read only after some
// frames have run. Cases about stored lists or another catalogue destroy the world and build it
// again, since a new book takes its state from the store and the map's catalogue. The last case
// measures screen rectangles to check the card layout while the list scrolls.
class CollectionBookTest : public BookAndSellFixture {
 protected:
  // A missing label yields a text no case expects, so the comparison fails readably instead of
  // crashing on a null pointer.
  std::string Counter() const { return book->percentCollected ? book->percentCollected->text() : "<no counter>"; }
  // The popup counts as queued from the request until it has closed, so this can be asked right
  // after ItemCollected, before a frame runs.
  bool AnnouncementRequested() const { return hud->getNewBrainrotPopup->IsInQueue(); }
};

TEST(CollectionCounterText, TwoDigitsEach) {
  struct Case {
    int32_t obtained, total;
    // Two digits are a minimum width: 7 becomes "07" while 100 keeps its three. The numbers are
    // printed as given, so 10 of 9 is not clamped.
    const char* text;
  } cases[] = {{7, 40, "07/40"}, {12, 40, "12/40"}, {0, 0, "00/00"}, {9, 10, "09/10"}, {10, 9, "10/09"}, {100, 120, "100/120"}};
  for (const Case& c : cases)
    EXPECT_EQ(MOX_CollectionController::PercentText(c.obtained, c.total), c.text) << c.obtained << "/" << c.total;
}

TEST_F(CollectionBookTest, EveryOrdinaryUsedBrainrotHasACardSortedByYield) {
  ASSERT_TRUE(book->IsBuilt());
  EXPECT_EQ(MOX_CollectionController::Ins, book);
  const std::vector<int32_t> ids = CardIds();
  ASSERT_EQ(ids.size(), 4u) << "the switched-off record and the lucky block have no card";
  EXPECT_EQ(ids.front(), 1);
  EXPECT_EQ(ids.back(), 0);
  EXPECT_TRUE((ids[1] == 4 && ids[2] == 5) || (ids[1] == 5 && ids[2] == 4)) << "equal yields in either order";
  EXPECT_NE(Card(4), nullptr) << "a celestial brainrot has a card";
  EXPECT_EQ(book->numCollection, 4);
  EXPECT_EQ(Counter(), "00/04");
  for (size_t i = 0; i < book->listColectionItem.size(); ++i) {
    const MOX_CollectionItem* c = book->listColectionItem[i];
    EXPECT_FALSE(c->IsCollected());
    EXPECT_TRUE(c->avatarLockImage->gameObject()->activeSelf()) << "locked card shows its lock picture";
    // The book's own list and the hierarchy hold the order separately; sorting one without the
    // other would fail here.
    EXPECT_EQ(c->transform()->GetSiblingIndex(), static_cast<int>(i)) << "cards stand in sorted order";
    EXPECT_EQ(c->nameText->text(), c->data->nameBrainrot);
  }
  // Rows of the grid follow the order: the lowest yield in the top-left cell.
  auto* first = book->listColectionItem.front()->gameObject()->GetComponent<Engine::UI::RectTransform>();
  auto* last = book->listColectionItem.back()->gameObject()->GetComponent<Engine::UI::RectTransform>();
  // Comparing x alone is enough because a line holds six cards, so these four share one line.
  EXPECT_LT(first->anchoredPosition.x, last->anchoredPosition.x);
}

TEST_F(CollectionBookTest, FirstObtainingIsStoredAndAnnouncedARepeatOnlyRaisesTheNotice) {
  book->ItemCollected(*Catalogued(5));
  EXPECT_EQ(Counter(), "01/04");
  EXPECT_TRUE(Card(5)->IsCollected());
  EXPECT_FALSE(Card(5)->avatarLockImage->gameObject()->activeSelf());
  EXPECT_EQ(Store().GetString("DataCollected", ""), "5");
  EXPECT_TRUE(AnnouncementRequested());
  // Gives a notice time to appear, so that the empty text means none was raised.
  Frames(2);
  EXPECT_EQ(notice->ShownText(), "") << "no notice the first time";

  // The popup must have left the queue before the repeat, otherwise the first announcement would
  // be mistaken for a second one.
  Seconds(4.0);  // the announcement opens and closes itself
  ASSERT_FALSE(AnnouncementRequested());
  book->ItemCollected(*Catalogued(5));
  Frames(2);
  EXPECT_EQ(Store().GetString("DataCollected", ""), "5") << "stored once";
  EXPECT_EQ(Counter(), "01/04");
  EXPECT_FALSE(AnnouncementRequested()) << "announced once";
  EXPECT_EQ(notice->ShownText(), "Get Twin Complete!!!");
  EXPECT_EQ(notice->notifyText->color(), glm::vec4(0.f, 1.f, 0.f, 1.f));
  EXPECT_EQ(notice->_textNotifyType, MOX_TextNotifyType::CompleteCatchBrainrot);
}

TEST_F(CollectionBookTest, TheAnnouncementShowsTheBrainrotAndClosesThreeSecondsAfterItOpened) {
  MOX_GetNewBrainrotPopup* popup = hud->getNewBrainrotPopup;
  book->ItemCollected(*Catalogued(4));
  Seconds(0.6);  // the opening animation takes 0.5 s
  ASSERT_TRUE(popup->isShow);
  EXPECT_EQ(popup->nameText->text(), "Star");
  EXPECT_EQ(popup->avatarImage->sprite(), inventory->GetBrainrotSpriteAtIndex(4));
  // 0.6 + 2.7 = 3.3 s since the request, less 0.5 s of opening, is 2.8 s on screen. The further
  // second below passes the 3 s mark and leaves time for closing.
  Seconds(2.7);
  EXPECT_TRUE(popup->IsFrameShown()) << "still up just under 3 s after it opened";
  Seconds(1.0);
  EXPECT_FALSE(popup->IsInQueue());
}

TEST_F(CollectionBookTest, ABrainrotWithoutACardChangesNothing) {
  // The cards are those of ids 0, 1, 4 and 5, so none of these three ids has one.
  for (int32_t id : {2, 3, 77}) {
    MOX_BrainrotData r;
    r.idBrainrot = id;
    r.nameBrainrot = "x";
    book->ItemCollected(r);
  }
  Frames(2);
  EXPECT_EQ(Counter(), "00/04");
  EXPECT_EQ(Store().GetString("DataCollected", ""), "");
  EXPECT_FALSE(AnnouncementRequested());
  EXPECT_EQ(notice->ShownText(), "");
}

TEST_F(CollectionBookTest, DuringTheTutorialTheBrainrotIsRecordedWithoutTheAnnouncement) {
  auto* tut = Engine::GameObject::Create("Tutorial", root_->transform())->AddComponent<MOX_TutorialManager>();
  // The manager's first frame runs before the flag is cleared, so its start-up cannot overwrite
  // the value set here.
  Frames(1);
  tut->completeShowTut = false;
  book->ItemCollected(*Catalogued(1));
  EXPECT_EQ(Counter(), "01/04");
  EXPECT_EQ(Store().GetString("DataCollected", ""), "1");
  EXPECT_FALSE(AnnouncementRequested());
}

TEST_F(CollectionBookTest, ObtainedBrainrotsSurviveARestart) {
  book->ItemCollected(*Catalogued(0));
  book->ItemCollected(*Catalogued(4));
  // The store outlives the world, so the new book can know ids 0 and 4 only from the saved string.
  DestroyWorld();
  EXPECT_EQ(MOX_CollectionController::Ins, nullptr) << "cleared with the book";
  Build();
  BuildWindows();
  ASSERT_TRUE(book->IsBuilt());
  EXPECT_EQ(Counter(), "02/04");
  EXPECT_TRUE(Card(0)->IsCollected());
  EXPECT_TRUE(Card(4)->IsCollected());
  EXPECT_FALSE(Card(1)->IsCollected());
}

TEST_F(CollectionBookTest, DamagedStoredListsAreReadAsFarAsTheyGoAndLoseNothing) {
  // Reading "0|x|5" reports x, counts 0 and 5, and saves "0|5|1" once id 1 is added. Empty parts
  // are dropped without an error. 99999999999 does not fit an id and is reported, while -3 is
  // readable and therefore kept, though no card counts it.
  struct Case {
    const char* stored;
    const char* counter;
    bool errorLine;
    const char* afterObtaining1;  // what the store holds once id 1 is obtained
  } cases[] = {
      {"", "00/04", false, "1"},
      {"0|x|5", "02/04", true, "0|5|1"},
      {"5|5|5", "01/04", false, "5|5|5|1"},      // a repeated id counts once
      {"99|0", "01/04", false, "99|0|1"},         // an id without a card is kept, not counted
      {"||4||", "01/04", false, "4|1"},
      {"1", "01/04", false, "1"},                 // already there: nothing to add
      {"99999999999|-3|4", "01/04", true, "-3|4|1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    DestroyWorld();
    // Written while no book exists, because the list is read when the book is built.
    Store().SetString("DataCollected", c.stored);
    errors.clear();
    Build();
    BuildWindows();
    ASSERT_TRUE(book->IsBuilt());
    EXPECT_EQ(Counter(), c.counter);
    // Checked in both directions: a list that is merely odd, such as one with repeated ids, must
    // not log an error.
    EXPECT_EQ(ErrorMentions("DataCollected"), c.errorLine);
    // Obtaining id 1 makes the book save, which shows what survived the reading.
    book->ItemCollected(*Catalogued(1));
    EXPECT_EQ(Store().GetString("DataCollected", ""), c.afterObtaining1);
    EXPECT_TRUE(Card(1)->IsCollected());
  }
}

TEST_F(CollectionBookTest, APickedUpBrainrotIsReportedWhenTheCarryCompletes) {
  std::shared_ptr<MOX_BrainrotData> carried = std::make_shared<MOX_BrainrotData>(*Catalogued(0));
  // Only starts the carry; GetComplete below ends it directly, with no carry time to wait for.
  player->SetGetBrainrot(carried, nullptr, false);
  EXPECT_EQ(Counter(), "00/04") << "not owned until the carry completes";
  player->GetComplete();
  EXPECT_EQ(Counter(), "01/04");
  EXPECT_TRUE(Card(0)->IsCollected());
  EXPECT_EQ(Store().GetString("DataCollected", ""), "0");
}

TEST_F(CollectionBookTest, TheHudButtonOpensTheBookAndItsCloseButtonClosesIt) {
  hud->clickColectionBtn.Invoke();
  Seconds(0.6);
  ASSERT_TRUE(book->isShow);
  Click(book->closeButton);
  Seconds(0.6);
  EXPECT_FALSE(book->IsInQueue());
}

}  // namespace

namespace {

// Allows half a unit of rounding on each side: an inner edge at 99.6 still counts as inside an
// outer edge at 100.
bool Inside(const Engine::UI::ScreenRect& inner, const Engine::UI::ScreenRect& outer) {
  return inner.min.x >= outer.min.x - 0.5f && inner.min.y >= outer.min.y - 0.5f && inner.max.x <= outer.max.x + 0.5f &&
         inner.max.y <= outer.max.y + 0.5f;
}
// The comparisons are strict, so rectangles that merely share an edge do not overlap.
bool Overlap(const Engine::UI::ScreenRect& a, const Engine::UI::ScreenRect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}
Engine::UI::ScreenRect RectOf(const Engine::GameObject* g) {
  return Engine::UI::Canvas::ScreenRectOf(g->GetComponent<Engine::UI::RectTransform>());
}

// With a full catalogue, the cards drawn lie inside the list and clear of the counter and the
// close button, and dragging to the end shows the last card.
TEST_F(CollectionBookTest, CardsInViewStayInsideTheListAndClearOfTheCounter) {
  MOX_ListDataBrainrot many;
  // Forty cards at six a line make seven lines, the last holding four, so the list has to scroll.
  for (int32_t id = 0; id < 40; ++id) many.listBrainrot.push_back(Record(id, 10 + id));
  DestroyWorld();
  Build();
  hud = MOX_CanvasManager::Existing();
  Engine::GameObject* canvasGo = Engine::GameObject::Create("HudCanvas", root_->transform());
  canvasGo->AddComponent<Engine::UI::Canvas>();
  Engine::UI::AddStretchedRect(canvasGo);
  SceneBuild::BuildPopups(hud, canvasGo->transform());
  book = hud->collectionPopup;
  map = Engine::GameObject::Create("Map", root_->transform())->AddComponent<MOX_MapController>();
  // Set before the first frames run, since the book makes its cards from this catalogue during
  // them.
  map->dataBrainrot = Engine::Json::Write(many);
  Frames(2);
  ASSERT_EQ(book->numCollection, 40);
  book->OpenFrame(true);
  Seconds(0.6);
  ASSERT_TRUE(book->isShow);
  // These three rectangles are measured once and reused for every scroll step, so the opening
  // animation must have finished first.
  const Engine::UI::ScreenRect list = RectOf(book->scroll->gameObject());
  const Engine::UI::ScreenRect counter = RectOf(book->percentCollected->gameObject());
  const Engine::UI::ScreenRect close = RectOf(book->closeButton->gameObject());
  // The last step is far larger than the content and relies on the scroll stopping at the end;
  // running past it would leave no card in view.
  for (float step : {0.f, 200.f, 100000.f}) {
    SCOPED_TRACE(step);
    book->scroll->ScrollBy(step);
    int drawn = 0;
    for (const MOX_CollectionItem* c : book->listColectionItem) {
      if (!MOX_ScrollList::InView(c->gameObject())) continue;
      ++drawn;
      const Engine::UI::ScreenRect r = RectOf(c->gameObject());
      EXPECT_TRUE(Inside(r, list)) << c->data->nameBrainrot;
      EXPECT_FALSE(Overlap(r, counter));
      EXPECT_FALSE(Overlap(r, close));
    }
    // Keeps the loop from passing without checking anything when no card is in view.
    EXPECT_GE(drawn, 12) << "at least two full lines of six";
  }
  EXPECT_TRUE(MOX_ScrollList::InView(book->listColectionItem.back()->gameObject())) << "scrolled to the end";
  // With the first card out of view, the list has really moved; the last card being visible would
  // also hold if everything fitted at once.
  EXPECT_FALSE(MOX_ScrollList::InView(book->listColectionItem.front()->gameObject()));
}

}  // namespace

#pragma once
// MOX_CollectionController — the collection book: every ordinary brainrot of the catalogue as a
// card (MOX_CollectionItem), sorted from the lowest to the highest base yield, the ones the player
// has ever obtained unlocked, and the counter "obtained/total" (two digits each). A popup of the
// HUD's queue, opened by the HUD's collection button.
//
// Whatever gives the player a brainrot reports it with ItemCollected (reached through the static
// Ins, set at creation and cleared when destroyed):
//   if (auto* c = MOX_CollectionController::Ins) c->ItemCollected(data);
// A first one is recorded under "DataCollected" at once, its card unlocked and the new-brainrot
// announcement requested; a repeat raises the notice "Get <name> Complete!!!". A brainrot without
// a card (a record switched off in the catalogue, a lucky block) changes nothing.
//
// The book is built once, after the map controller has parsed its tables. The counter counts the
// cards unlocked, so a stored id that no card carries (or one stored twice) never pushes it past
// the total; such ids stay in the stored list all the same.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Data/MOX_BrainrotData.h"
#include "Data/MOX_ListDataBrainrot.h"
#include "Engine/Core/Routine.h"
#include "UI/Popup/MOX_IPopup.h"

class MOX_CollectionItem;
class MOX_ScrollList;
namespace Engine::UI {
class Text;
}

class MOX_CollectionController : public MOX_IPopup {
 public:
  static MOX_CollectionController* Ins;

  Engine::Transform* content = nullptr;            // scene: parent of the cards
  MOX_ScrollList* scroll = nullptr;                // scene: lays the cards out and scrolls them (may be null)
  MOX_CollectionItem* itemTemp = nullptr;          // the card being set up
  MOX_ListDataBrainrot listWorkerData;             // the map controller's catalogue
  std::vector<int32_t> dataCollected;              // ids ever obtained (stored)
  std::vector<MOX_CollectionItem*> listColectionItem;  // the cards, in shown order
  Engine::UI::Text* percentCollected = nullptr;    // scene: the counter
  int32_t numCollection = 0;                       // number of cards

  int32_t NumCollected() const { return numCollected; }
  /// Sets the obtained count and refreshes the counter.
  void NumCollected(int32_t value);
  /// The cards have been made.
  bool IsBuilt() const { return isBuilt; }

  /// Reports an obtained brainrot.
  void ItemCollected(const MOX_BrainrotData& data);
  /// The brainrot's id is in dataCollected.
  bool CheckHaveWorker(const MOX_BrainrotData& data) const;
  /// Rank index (0..6) of the brainrot's base yield.
  int32_t GetTypeRank(const MOX_BrainrotData& data) const;
  /// Opens (with the blocker, interrupting) or closes the book.
  void OpenFrame(bool isOpen);

  /// Makes the cards from listWorkerData (skipping switched-off records and lucky blocks).
  void SetupCollection();
  /// Sorts by base yield, ascending (a card without a record first), and places the cards in
  /// that order.
  void SortListAndContent(std::vector<MOX_CollectionItem*>& list);
  /// Writes the counter.
  void SetColectionPercent();
  /// "07/40": each number with a leading 0 when it is at most 9.
  static std::string PercentText(int32_t obtained, int32_t total);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  Engine::Routine IeWaitData();
  MOX_CollectionItem* NewCard();
  int32_t numCollected = 0;
  bool isBuilt = false;
};

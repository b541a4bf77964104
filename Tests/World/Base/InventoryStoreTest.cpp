// The inventory's stored list: adding, removing, the in-use brainrot, gear replacement and restore.
#include <gtest/gtest.h>

#include "BaseFixture.h"
#include "UI/Item/MOX_ItemInventory.h"

namespace {

// Adds, removes and replaces inventory entries and compares the entries on the bar with the list
// read back from the store, which must agree in content and order after each change. Adding with a
// true second argument also puts the item in use; a brainrot in use is mirrored by the player's
// hand flag. Gear and brainrots differ: a second gear of a type takes over the existing entry,
// while brainrots get entries of their own. The last tests rebuild the world from the store and
// load the brainrot templates from JSON text.
class InventoryStoreTest : public BaseFixture {
 protected:
  // The yield follows from the id, so records differ between ids: id 1 earns 20 and id 3 earns 40.
  static MOX_ItemData Brainrot(int32_t id) {
    return MOX_ItemData(MOX_ItemType::brainrot, id, id, 0, Record(id, 10 * (id + 1)));
  }
  static MOX_ItemData Gear(MOX_ItemType t, int32_t id) { return MOX_ItemData(t, id, id, 0, nullptr); }
  // Reads the ids through the saved data and not through the inventory object, in stored order. A
  // missing list gives an empty result, the same as a list with no items.
  static std::vector<int32_t> StoredIds() {
    std::vector<int32_t> ids;
    if (auto list = MOX_SavePref::GetDataItemInventoryOwned())
      for (auto& i : list->_list) ids.push_back(i._idItem);
    return ids;
  }
};

TEST_F(InventoryStoreTest, AddAndRemoveKeepTheStoreAligned) {
  inventory->AddItem(Brainrot(1));
  inventory->AddItem(Brainrot(2));
  inventory->AddItem(Gear(MOX_ItemType::handAttack, 4));
  EXPECT_EQ(StoredIds(), (std::vector<int32_t>{1, 2, 4}));
  ASSERT_EQ(inventory->listItemInventory.size(), 3u);
  EXPECT_EQ(inventory->listItemBrainrotInventory.size(), 2u);
  EXPECT_TRUE(inventory->CheckHaveBrainrot(2));

  inventory->RemoveItem(inventory->listItemInventory[0]);
  EXPECT_EQ(StoredIds(), (std::vector<int32_t>{2, 4}));
  // After the first entry goes, the rest move up by one, in the bar as in the store. An index
  // taken before a removal is therefore no longer valid.
  EXPECT_EQ(inventory->listItemInventory[0]->ItemData()._idItem, 2);
  EXPECT_FALSE(inventory->CheckHaveBrainrot(1));
  // A null entry is accepted and changes nothing.
  inventory->RemoveItem(nullptr);
  EXPECT_EQ(StoredIds().size(), 2u);
}

TEST_F(InventoryStoreTest, AddingABrainrotPutsTheHeldOneAway) {
  inventory->AddItem(Brainrot(1), true);
  EXPECT_TRUE(player->isHaveBrainrotHand);
  ASSERT_NE(inventory->GetItemTypeCur(MOX_ItemType::brainrot), nullptr);
  // Even an item added without being used puts the held brainrot away. The first entry stays in
  // the list and only loses its in-use state.
  inventory->AddItem(Brainrot(2), false);
  EXPECT_EQ(inventory->GetItemTypeCur(MOX_ItemType::brainrot), nullptr);
  EXPECT_FALSE(player->isHaveBrainrotHand);
  EXPECT_FALSE(inventory->listItemInventory[0]->IsUsed());
}

TEST_F(InventoryStoreTest, RemovingTheBrainrotInUsePutsItAwayFirst) {
  inventory->AddItem(Brainrot(3), true);
  MOX_ItemInventory* entry = inventory->GetItemTypeCur(MOX_ItemType::brainrot);
  // Removing an entry in use must also clear the hand and the current brainrot; otherwise the
  // player would go on holding something the inventory no longer has.
  inventory->RemoveItem(entry);
  EXPECT_FALSE(player->isHaveBrainrotHand);
  EXPECT_EQ(inventory->GetItemTypeCur(MOX_ItemType::brainrot), nullptr);
  EXPECT_TRUE(StoredIds().empty());
}

TEST_F(InventoryStoreTest, SecondGearOfATypeReplacesTheFirstInPlace) {
  inventory->AddItem(Gear(MOX_ItemType::handAttack, 1), true);
  inventory->AddItem(Brainrot(5));
  MOX_ItemInventory* worn = inventory->GetItemTypeCur(MOX_ItemType::handAttack);
  ASSERT_TRUE(worn && worn->IsUsed());
  inventory->AddItem(Gear(MOX_ItemType::handAttack, 2));
  EXPECT_EQ(inventory->listItemInventory.size(), 2u) << "the bar does not grow";
  // The entry object is the same one as before, so pointers to it stay good; only its item data
  // changes from id 1 to id 2. The store likewise keeps the position: {1, 5} becomes {2, 5}.
  EXPECT_EQ(inventory->GetItemTypeCur(MOX_ItemType::handAttack), worn);
  EXPECT_EQ(worn->ItemData()._idItem, 2);
  EXPECT_TRUE(worn->IsUsed()) << "the new item is worn in the old one's place";
  EXPECT_EQ(StoredIds(), (std::vector<int32_t>{2, 5}));
}

// Both items were in use before the rebuild, but that state does not come back. For gear,
// GetItemTypeCur still returns the owned entry although it is not worn, whereas for a brainrot it
// returns null unless one is held.
TEST_F(InventoryStoreTest, RestoredListHasNothingInUse) {
  inventory->AddItem(Gear(MOX_ItemType::springSpeed, 1), true);
  inventory->AddItem(Brainrot(7), true);
  DestroyWorld();
  Build();
  ASSERT_EQ(inventory->listItemInventory.size(), 2u);
  EXPECT_EQ(inventory->listItemInventory[1]->ItemData()._brainrotData->idBrainrot, 7);
  EXPECT_EQ(inventory->GetItemTypeCur(MOX_ItemType::springSpeed), inventory->listItemInventory[0]);
  EXPECT_FALSE(inventory->listItemInventory[0]->IsUsed());
  EXPECT_EQ(inventory->GetItemTypeCur(MOX_ItemType::brainrot), nullptr);
}

TEST_F(InventoryStoreTest, BrainrotTemplatesComeFromTheTable) {
  inventory->dataItemBrainrotStr = R"({"priorities":[{"name":"a","data":{"_type":0,"_idxSprite":0,"_idItem":0}},
                                       {"name":"b","data":{"_type":0,"_idxSprite":9,"_idItem":1}}]})";
  inventory->LoadTemplates();
  EXPECT_EQ(inventory->BrainrotTemplate(1)._idxSprite, 9);
  // Clears earlier messages so that the error looked for below must come from the lookup of id 5.
  // That lookup still returns a usable template carrying the requested id.
  errors.clear();
  EXPECT_EQ(inventory->BrainrotTemplate(5)._idItem, 5);
  EXPECT_TRUE(ErrorMentions("id 5"));
  inventory->dataItemBrainrotStr = "{not json";
  inventory->LoadTemplates();
  EXPECT_TRUE(ErrorMentions("do not parse"));
  EXPECT_EQ(inventory->dataItemBrainrot.priorities.size(), 2u) << "a bad text keeps the templates";
}

}  // namespace

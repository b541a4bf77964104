/*
 * Builds an inventory item from the brainrot's template, binds it to a fresh copy of the record,
 * then tells the collection book if there is one.
 */
#include "GamePlay/MOX_GiveBrainrot.h"

#include <fmt/format.h>

#include "Engine/Core/Log.h"
#include "UI/MOX_InventoryItemController.h"
#include "UI/Popup/MOX_CollectionController.h"

namespace MOX_GiveBrainrot {

std::shared_ptr<MOX_BrainrotData> ToPlayer(const MOX_BrainrotData& record, int32_t idxRank, const std::string& from) {
  MOX_InventoryItemController* inventory = MOX_InventoryItemController::Existing();
  // Tested before anything is copied or added, so a refusal changes nothing.
  if (!inventory) {
    Engine::Log::Errorf("{}: no inventory to give {} to", from, record.nameBrainrot);
    return nullptr;
  }
  auto own = std::make_shared<MOX_BrainrotData>(record);
  MOX_ItemData item = inventory->BrainrotTemplate(own->idBrainrot);
  item._idxRank = idxRank;
  // The item and the returned pointer share this one copy.
  item._brainrotData = own;
  inventory->AddItem(item, false);
  if (auto* c = MOX_CollectionController::Ins) c->ItemCollected(*own);
  return own;
}

std::string AdProgress(int32_t cur, int32_t need) { return fmt::format("({0}/{1})", cur, need); }

}  // namespace MOX_GiveBrainrot

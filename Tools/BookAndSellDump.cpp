/*
 * Reads the collection book and the sell window through const pointers and writes what they hold
 * as JSON. Each call sets the same top-level keys, falling back to false, zero, null or an empty
 * list when an object is absent, so a reader of the dump need not test for missing keys.
 */
#include "BookAndSellDump.h"

#include "UI/MOX_CanvasManager.h"
#include "UI/Popup/MOX_CollectionController.h"
#include "UI/Popup/MOX_SellBrainrotController.h"
#include "UI/Popup/MOX_Warning.h"

namespace StateDump {

Engine::Json::Value Collection() {
  Engine::Json::Value c = Engine::Json::Value::object();
  const MOX_CollectionController* book = MOX_CollectionController::Ins;
  c["built"] = book && book->IsBuilt();
  c["obtained"] = book ? book->NumCollected() : 0;
  c["total"] = book ? book->numCollection : 0;
  c["ids"] = Engine::Json::Value::array();
  if (book)
    for (int32_t id : book->dataCollected) c["ids"].push_back(id);
  return c;
}

Engine::Json::Value SellWindow() {
  Engine::Json::Value s = Engine::Json::Value::object();
  const MOX_CanvasManager* hud = MOX_CanvasManager::Existing();
  const MOX_SellBrainrotController* sell = hud ? hud->sellBrainrotPopup : nullptr;
  s["open"] = sell && sell->isShow;
  s["nothingToSell"] = sell && sell->textNoHaveBrainrot && sell->textNoHaveBrainrot->activeSelf();
  // Taken from the warning popup alone, so it can be true while "open" is false.
  s["confirming"] = hud && hud->warningPopup && hud->warningPopup->isShow;
  s["rows"] = Engine::Json::Value::array();
  s["lastSale"] = nullptr;
  if (!sell) return s;
  for (const MOX_SellContentItem* row : sell->ShownRows()) {
    Engine::Json::Value r = Engine::Json::Value::object();
    // A row without a record still gets an entry, with id -1, so the list stays as long as the
    // shown rows.
    r["id"] = row->record ? row->record->idBrainrot : -1;
    r["name"] = row->record ? row->record->nameBrainrot : "";
    r["level"] = row->record ? row->record->level : 0;
    r["price"] = row->sellPrice;
    s["rows"].push_back(std::move(r));
  }
  // With no sale counted, "lastSale" stays the null set above.
  if (sell->lastSaleCount > 0) {
    Engine::Json::Value l = Engine::Json::Value::object();
    l["price"] = sell->lastSalePrice;
    l["count"] = sell->lastSaleCount;
    s["lastSale"] = std::move(l);
  }
  return s;
}

}  // namespace StateDump

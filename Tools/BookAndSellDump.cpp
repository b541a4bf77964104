#include "BookAndSellDump.h"

#include "UI/Popup/MOX_CollectionController.h"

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

}  // namespace StateDump

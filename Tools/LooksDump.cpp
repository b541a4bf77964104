/*
 * Copies the worn skin's id, the spring-shoe id and the carpet flag into a JSON object; a missing
 * player and missing looks both give null.
 */
#include "LooksDump.h"

#include "Player/MOX_ChangeSkinPlayer.h"
#include "Player/MOX_PlayerProcessing.h"

namespace StateDump {

Engine::Json::Value PlayerSkin(const MOX_PlayerProcessing* player) {
  const MOX_ChangeSkinPlayer* looks = player ? player->skinPlayer : nullptr;
  if (!looks) return nullptr;
  Engine::Json::Value d = Engine::Json::Value::object();
  d["id"] = looks->idSkin;
  d["springSpeed"] = looks->idSpringSpeedUsed;
  d["carpet"] = looks->isUseCarpet;
  return d;
}

}  // namespace StateDump

/*
 * Turns a player's entry into an InTeleportZone event that carries this zone's listener id.
 * MOX_ZoneListenerManager answers that event by calling TeleportPlayer, which does the move. The
 * id is taken on the first accepted entry and kept, so the manager must exist by then.
 */
#include "Event/InGame/MOX_TeleportZone.h"

#include "Engine/Core/Log.h"
#include "Engine/Physics/Collider.h"
#include "Event/MOX_InGameEvent.h"
#include "Event/MOX_ZoneListenerManager.h"
#include "GamePlay/MOX_GameManager.h"
#include "Player/MOX_PlayerProcessing.h"
#include "UI/Tutorials/MOX_TutorialManager.h"

bool MOX_TeleportZone::Accepts(int32_t playerIdZone) const {
  // With idZoneGetBrainrot 3, a carrier from room 3 or a player with −1 passes, while a carrier
  // from room 4 is stopped.
  return playerIdZone == -1 || idZoneGetBrainrot == kAnyCarrier || playerIdZone == idZoneGetBrainrot;
}

void MOX_TeleportZone::OnTriggerEnter(Engine::Collider* other) {
  if (!other || !other->gameObject()->CompareTag(MOX_PlayerProcessing::kPlayerTag)) return;
  if (!player) player = other->gameObject()->GetComponent<MOX_PlayerProcessing>();
  if (!player) player = MOX_GameManager::Instance()->playerBehaviour;
  if (player && !Accepts(player->idZoneGetBrainrot)) return;
  if (idTeleportZone == -1) {
    if (!MOX_ZoneListenerManager::Ins) {
      Engine::Log::Errorf("teleport zone {}: no zone listener in the scene", name());
      return;
    }
    // Runs once per zone, since the id is no longer −1 afterwards; registering again would add a
    // second entry.
    idTeleportZone = MOX_ZoneListenerManager::Register(MOX_ZoneListenerManager::Ins->teleportZones, this);
  }
  auto* tut = MOX_TutorialManager::Instance();
  tut->CompleteTutIfShowing(3);
  tut->CompleteTutIfShowing(5);
  MOX_InGameEvent::InTeleportZone(idTeleportZone);
}

void MOX_TeleportZone::TeleportPlayer() {
  if (!player) player = MOX_GameManager::Instance()->playerBehaviour;
  if (!player || !posTeleTo) {
    Engine::Log::Errorf("teleport zone {}: {}", name(), player ? "no destination laid out" : "no player");
    return;
  }
  player->TeleportPlayer(posTeleTo, rotatePlayerY, isChangeRotate);
}

/*
 * Decides which side of a thin border box the player is on and updates the player when the box is
 * entered. Awake picks the box's thinnest axis once, and IsSafeSide compares a point with the box
 * centre along it.
 */
#include "Event/InGame/MOX_LineSafeZone.h"

#include "Engine/Physics/BoxCollider.h"
#include "GamePlay/MOX_GameManager.h"
#include "Player/MOX_PlayerMoveController.h"
#include "Player/MOX_PlayerProcessing.h"

int32_t MOX_LineSafeZone::ThinnestAxis(const glm::vec3& s) {
  if (s.x <= s.y && s.x <= s.z) return 0;
  // Reached when x is not the smallest. Size (4, 0.2, 3) gives 1, and (4, 3, 0.2) falls through to
  // 2.
  if (s.x >= s.y && s.y <= s.z) return 1;
  return 2;
}

void MOX_LineSafeZone::Awake() {
  box = GetComponent<Engine::BoxCollider>();
  if (box) axis = ThinnestAxis(box->size());
}

bool MOX_LineSafeZone::IsSafeSide(const glm::vec3& worldPoint) const {
  // Working in local space keeps the test right for a rotated box. A point exactly on the centre
  // plane is not safe, whichever side safeIsPositive picks.
  glm::vec3 local = transform()->InverseTransformPoint(worldPoint);
  if (box) local -= box->center();
  const float c = local[axis];
  return safeIsPositive ? c > 0.f : c < 0.f;
}

void MOX_LineSafeZone::OnTriggerEnter(Engine::Collider* other) {
  if (!other || !other->gameObject()->CompareTag(MOX_PlayerProcessing::kPlayerTag)) return;
  // The player and its move controller are looked up on first contact and reused; the game
  // manager's player is the fallback when the body lacks the component.
  if (!player) player = other->gameObject()->GetComponent<MOX_PlayerProcessing>();
  if (!player) player = MOX_GameManager::Instance()->playerBehaviour;
  if (!player) return;
  if (!playerMove) playerMove = player->playerMove;
  if (playerMove) playerMove->speedBrainrotDelay = 0.f;
  if (player->isHaveBrainrotHand && player->isGet) player->GetComplete();
  player->isInSaveZone = IsSafeSide(player->transform()->position());
}

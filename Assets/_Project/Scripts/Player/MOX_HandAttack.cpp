/*
 * Turns a trigger contact into a knock-back. SetUpData must name the owner first, since without
 * one contacts are ignored; SetAttack then opens the window, and OnTriggerEnter filters by tag,
 * looks up the character on the object hit and calls its virtual BeSlap.
 */
#include "Player/MOX_HandAttack.h"

#include "Engine/Physics/Collider.h"
#include "GamePlay/MOX_PoolManager.h"
#include "Player/MOX_CharacterController.h"
#include "GamePlay/MOX_AudioManagerGame.h"
#include "SupportChange/MOX_ConstName.h"

namespace {
// The length test avoids 0/0, which would put NaN into the push direction.
glm::vec3 NormalisedOrZero(const glm::vec3& v) {
  const float len = glm::length(v);
  return len > 1e-5f ? v / len : glm::vec3(0.f);
}

// The point of `box` closest to `p`.
glm::vec3 ClosestPoint(const Engine::Bounds& box, const glm::vec3& p) { return glm::clamp(p, box.min, box.max); }
}  // namespace

void MOX_HandAttack::SetUpData(MOX_CharacterController* charactorController) {
  mainCharactor = charactorController;
  if (mainCharactor) dir = NormalisedOrZero(mainCharactor->transform()->forward());
}

void MOX_HandAttack::SetAttack(bool status) {
  canAttack = status;
  if (col) col->SetEnabled(status);
}

void MOX_HandAttack::OnTriggerEnter(Engine::Collider* other) {
  if (!canAttack || !other || !mainCharactor) return;
  Engine::GameObject* go = other->gameObject();
  if (!go->CompareTag("Enemy") && !go->CompareTag("Player")) return;
  MOX_CharacterController* target = go->GetComponent<MOX_CharacterController>();
  if (!target || target == mainCharactor) return;
  glm::vec3 d = NormalisedOrZero(mainCharactor->transform()->forward());
  // Set after normalising, so a level forward (0, 0, 1) becomes (0, 0.7, 1), about 1.22 long
  // rather than a unit vector.
  d.y = kLift;
  dir = d;
  target->BeSlap(d, pow);
  if (isPlayer) MOX_AudioManagerGame::Play(MOX_ConstName::SFX_Hit_Sound);
  if (isPlayer && MOX_PoolManager::Ins)
    MOX_PoolManager::Ins->SpawnEffSlap(ClosestPoint(other->bounds(), transform()->position()));
}

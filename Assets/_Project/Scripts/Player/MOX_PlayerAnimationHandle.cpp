/*
 * Forwards layer weights and parameters to whichever skin's animator is current, hashing parameter
 * names on each call. Awake picks a default and SetAnimPlayer switches; weights and parameters are
 * not copied across here, so the caller must set them again.
 */
#include "Player/MOX_PlayerAnimationHandle.h"

#include "Engine/Animation/Animator.h"
#include "Engine/Core/Log.h"

void MOX_PlayerAnimationHandle::Awake() {
  // An animator already assigned wins over the first in the list.
  if (!_playerAnim && !playerAnims.empty()) _playerAnim = playerAnims.front();
}

void MOX_PlayerAnimationHandle::SetAnimPlayer(int32_t idAnim) {
  if (idAnim < 0 || static_cast<size_t>(idAnim) >= playerAnims.size()) {
    Engine::Log::Errorf("player animation: no animator for skin {}", idAnim);
    return;
  }
  _playerAnim = playerAnims[idAnim];
}

void MOX_PlayerAnimationHandle::SetLayer(int32_t idLayer, bool status) {
  // Recorded even when the layer is switched off or no animator exists.
  layerAnimCur = idLayer;
  if (_playerAnim) _playerAnim->SetLayerWeight(idLayer, status ? 1.f : 0.f);
}

void MOX_PlayerAnimationHandle::SetFloatAnim(const std::string& state, float value) {
  if (_playerAnim) _playerAnim->SetFloat(Engine::Animator::StringToHash(state), value);
}

void MOX_PlayerAnimationHandle::SetBool(const std::string& state, bool condition) {
  if (_playerAnim) _playerAnim->SetBool(Engine::Animator::StringToHash(state), condition);
}

void MOX_PlayerAnimationHandle::SetTrigger(const std::string& state) {
  if (_playerAnim) _playerAnim->SetTrigger(Engine::Animator::StringToHash(state));
}

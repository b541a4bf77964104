/*
 * Keeps three things in step when the look changes: the active base model, the parents of the worn
 * items and the animator that plays. SetSkin checks the id and switches models, then SetUpSkin
 * moves the holders, switches the animator and calls CheckUseItem. The two SetUse methods record
 * what is worn, and CheckUseItem replays that record onto a new animator.
 */
#include "Player/MOX_ChangeSkinPlayer.h"

#include "Engine/Core/Log.h"
#include "Player/MOX_PlayerAnimationHandle.h"

void MOX_ChangeSkinPlayer::SetSkin(int32_t id) {
  if (id < 0 || static_cast<size_t>(id) >= listBase.size() || !listBase[id]) {
    Engine::Log::Errorf("MOX_ChangeSkinPlayer: no model for skin {} ({} skins); the look stays", id, listBase.size());
    return;
  }
  idSkin = id;
  for (size_t i = 0; i < listBase.size(); ++i)
    if (listBase[i]) listBase[i]->SetActive(static_cast<int32_t>(i) == id);
  SetUpSkin(id);
}

void MOX_ChangeSkinPlayer::SetUpSkin(int32_t id) {
  if (!listItems.empty()) {
    const MOX_DataItemSkin* points =
        id >= 0 && static_cast<size_t>(id) < DataItemSkins.size() ? &DataItemSkins[id] : nullptr;
    // All or nothing: with 4 holders and 3 points no holder moves, which also keeps PosSkins[j]
    // below in range.
    if (!points || points->PosSkins.size() < listItems.size()) {
      Engine::Log::Errorf("MOX_ChangeSkinPlayer: skin {} has {} of the {} attachment points; the worn items stay", id,
                          points ? points->PosSkins.size() : 0, listItems.size());
    } else {
      for (size_t j = 0; j < listItems.size(); ++j) {
        Engine::Transform* item = listItems[j];
        Engine::Transform* at = points->PosSkins[j];
        if (!item || !at) continue;
        item->SetParent(at, false);
        item->SetLocalPosition(glm::vec3(0.f));
        item->SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
      }
    }
  }
  // The animator must switch before CheckUseItem, because SetLayer writes to the current animator
  // only; in reverse order the weights would land on the old skin's.
  if (playerAnimationHandle) playerAnimationHandle->SetAnimPlayer(id);
  CheckUseItem();
}

void MOX_ChangeSkinPlayer::CheckUseItem() {
  if (!playerAnimationHandle) return;
  playerAnimationHandle->SetLayer(MOX_PlayerAnimationHandle::kLayerSpringSpeed, idSpringSpeedUsed != -1);
  playerAnimationHandle->SetLayer(MOX_PlayerAnimationHandle::kLayerCarpet, isUseCarpet);
}

void MOX_ChangeSkinPlayer::SetUseSpringSpeed(bool isUse, int32_t idUse) {
  // With -1 no index matches, so the loop below hides every model.
  idSpringSpeedUsed = isUse ? idUse : -1;
  for (size_t i = 0; i < listItemSpringSpeed.size(); ++i)
    if (listItemSpringSpeed[i]) listItemSpringSpeed[i]->SetActive(static_cast<int32_t>(i) == idSpringSpeedUsed);
  if (playerAnimationHandle) playerAnimationHandle->SetLayer(MOX_PlayerAnimationHandle::kLayerSpringSpeed, isUse);
}

void MOX_ChangeSkinPlayer::SetUseCarpet(bool isUse) {
  if (isUse == isUseCarpet) return;
  isUseCarpet = isUse;
  if (carpetObj) carpetObj->SetActive(isUse);
  if (playerAnimationHandle) playerAnimationHandle->SetLayer(MOX_PlayerAnimationHandle::kLayerCarpet, isUse);
}

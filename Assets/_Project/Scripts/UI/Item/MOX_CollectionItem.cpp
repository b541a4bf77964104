/*
 * Fills one collection cell from a brainrot record and a rank index: name, picture, frame, variant
 * tint and lock overlay. SetupItem does the whole fill and can be called again with another
 * record, while SetCollected later changes only the lock state. Each view member is tested for
 * null before use.
 */
#include "UI/Item/MOX_CollectionItem.h"

#include <algorithm>

#include "Data/MOX_BrainrotVariant.h"
#include "Data/MOX_TypeBrainrot.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"
#include "RainbowChange/MOX_ChangeColorSprite.h"
#include "UI/MOX_InventoryItemController.h"

namespace {
// An index outside the list takes the nearest end: with 3 sprites, 7 gives the last and -1 the
// first.
std::string At(const std::vector<std::string>& sprites, int32_t idx) {
  if (sprites.empty()) return {};
  return sprites[static_cast<size_t>(std::clamp<int32_t>(idx, 0, static_cast<int32_t>(sprites.size()) - 1))];
}
}  // namespace

void MOX_CollectionItem::SetupItem(const std::shared_ptr<MOX_BrainrotData>& record, int32_t indexRank, bool isUnlock) {
  if (isFirstFecth) {
    isFirstFecth = false;
    if (auto* inventory = MOX_InventoryItemController::Existing()) avatarsBrainrot = inventory->BrainrotSprites();
  }
  data = record;
  // With a null record the views and collected_ keep their previous state; only `data` has
  // changed.
  if (!record) return;
  if (nameText) nameText->SetText(record->nameBrainrot);
  const std::string picture = At(avatarsBrainrot, record->idBrainrot);
  if (avatarImage) avatarImage->SetSprite(picture);
  if (avatarLockImage) avatarLockImage->SetSprite(picture);
  if (frameImage) frameImage->SetSprite(At(rankFrame, indexRank));
  const bool rainbow = MOX_BrainrotVariant::IsRainbow(record->typeVariant);
  if (avatarChangeColor) avatarChangeColor->SetColor(MOX_BrainrotVariant::GetUITint(record->typeVariant), rainbow);
  collected_ = isUnlock;
  if (avatarLockImage) avatarLockImage->gameObject()->SetActive(!isUnlock);
}

void MOX_CollectionItem::SetCollected() {
  collected_ = true;
  if (avatarLockImage) avatarLockImage->gameObject()->SetActive(false);
}

/*
 * Turns the stored unlock flags and worn skin id into a row of skin buttons, then keeps row,
 * player and saved values in step. SetUp runs once after the start delay, fills listDataSkin and
 * idSkinCur and ends by setting ready_; until then OnClickSkin ignores taps. Each button's tap
 * goes to OnClickSkin, which unlocks if needed, wears the skin, moves the selection icon and
 * saves.
 */
#include "UI/Shop/MOX_ChangeSkin.h"

#include "Engine/Core/Log.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Player/MOX_ChangeSkinPlayer.h"
#include "SupportChange/MOX_NumberText.h"
#include "SupportChange/MOX_SavePref.h"

// Pads but does not cut: "1|0" read for 4 entries gives 1, 0, 0, 0, while 7 stored flags read for
// 5 stay 7, so a later save keeps the extra ones.
std::vector<int32_t> MOX_ChangeSkin::ReadFlags(const std::string& key, const std::string& text, size_t count) {
  std::vector<int32_t> flags = MOX_SavePref::ParseIntList(key, text, true, MOX_SavePref::DamagedPiece::Replace, 0);
  if (flags.size() < count) flags.resize(count, 0);
  return flags;
}

void MOX_ChangeSkin::Start() { StartCoroutine(IeSetUp()); }

Engine::Routine MOX_ChangeSkin::IeSetUp() {
  co_await Engine::WaitForSeconds{0.5};
  SetUp();
}

bool MOX_ChangeSkin::IsUnlocked(int32_t id) const {
  return id >= 0 && static_cast<size_t>(id) < listDataSkin.size() && listDataSkin[id] == 1;
}

void MOX_ChangeSkin::SetUp() {
  const size_t count = listAvatarSkin.size();
  listDataSkin = ReadFlags("DataSkin", MOX_SavePref::GetDataSkin(), count);
  idSkinCur = MOX_SavePref::GetIdSkin();
  if (idSkinCur < 0 || static_cast<size_t>(idSkinCur) >= count) {
    Engine::Log::Errorf("skin shop: stored skin {} is not one of the {} skins; skin 0 is worn", idSkinCur, count);
    // Only the value in memory is corrected; the stored id stays as it was until a tap saves a new
    // one.
    idSkinCur = 0;
  }
  idSkinSelect = idSkinCur;
  // Null slots come first so that an index stays equal to its skin id even where the template
  // returns no button.
  listButtonChooseSkinShop.assign(count, nullptr);
  for (size_t i = 0; i < count && skinButtonTemplate && content; ++i) {
    const int32_t id = static_cast<int32_t>(i);
    MOX_ButonChooseSkinShop* b = skinButtonTemplate(content, id);
    if (!b) continue;
    if (b->avatar) b->avatar->SetSprite(listAvatarSkin[i]);
    if (b->lockIcon) b->lockIcon->SetActive(!IsUnlocked(id));
    if (b->selectIcon) b->selectIcon->SetActive(id == idSkinCur);
    if (b->button) b->button->onClick.Add([this, id] { OnClickSkin(id); });
    listButtonChooseSkinShop[i] = b;
  }
  Wear(idSkinCur);
  ready_ = true;
}

void MOX_ChangeSkin::Wear(int32_t id) {
  if (skinPlayer) skinPlayer->SetSkin(id);
  for (size_t i = 0; i < listCharacterRenderShop.size(); ++i)
    if (listCharacterRenderShop[i]) listCharacterRenderShop[i]->SetActive(static_cast<int32_t>(i) == id);
}

void MOX_ChangeSkin::OnClickSkin(int32_t id) {
  if (!ready_ || id < 0 || static_cast<size_t>(id) >= listButtonChooseSkinShop.size()) return;
  idSkinSelect = id;
  if (!IsUnlocked(id)) {
    if (listDataSkin.size() <= static_cast<size_t>(id)) listDataSkin.resize(id + 1, 0);
    listDataSkin[id] = 1;
    if (MOX_ButonChooseSkinShop* b = listButtonChooseSkinShop[id]; b && b->lockIcon) b->lockIcon->SetActive(false);
    MOX_SavePref::SetDataSkin(MOX_NumberText::JoinInts(listDataSkin));
  }
  Wear(id);
  // The old icon goes off before the new one comes on, so a tap on the skin already worn still
  // ends with its icon shown.
  if (idSkinCur >= 0 && static_cast<size_t>(idSkinCur) < listButtonChooseSkinShop.size())
    if (MOX_ButonChooseSkinShop* b = listButtonChooseSkinShop[idSkinCur]; b && b->selectIcon) b->selectIcon->SetActive(false);
  if (MOX_ButonChooseSkinShop* b = listButtonChooseSkinShop[id]; b && b->selectIcon) b->selectIcon->SetActive(true);
  idSkinCur = id;
  MOX_SavePref::SetIdSkin(id);
}

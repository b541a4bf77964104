/*
 * Builds cards from the catalogue and keeps them in step with a stored list of obtained ids. Start
 * loads the ids, then a coroutine waits for the map controller's data, copies it and calls
 * SetupCollection, which makes the cards, counts the unlocked ones and passes the list on to be
 * sorted and laid out. From then on ItemCollected updates the matching card, the stored ids and
 * the counter. Count changes go through NumCollected, so the number and its label move together.
 */
#include "UI/Popup/MOX_CollectionController.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "Engine/Core/Log.h"
#include "Engine/UI/Build.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"
#include "Event/MOX_UIEvent.h"
#include "GamePlay/MOX_GameController.h"
#include "GamePlay/MOX_MapController.h"
#include "GamePlay/MOX_PoolManager.h"
#include "SupportChange/MOX_SavePref.h"
#include "UI/Item/MOX_CollectionItem.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/MOX_ScrollList.h"
#include "UI/Popup/MOX_GetNewBrainrotPopup.h"

MOX_CollectionController* MOX_CollectionController::Ins = nullptr;

void MOX_CollectionController::Awake() { Ins = this; }

void MOX_CollectionController::OnDestroy() {
  // Clears the pointer only if it still names this object, so destroying an older instance does
  // not unhook a newer one.
  if (Ins == this) Ins = nullptr;
}

void MOX_CollectionController::Start() {
  MOX_IPopup::Start();
  // Must precede the build, because SetupCollection asks CheckHaveWorker for each card whether its
  // id is in this list.
  dataCollected = MOX_SavePref::GetDataCollected();
  StartCoroutine(IeWaitData());
}

Engine::Routine MOX_CollectionController::IeWaitData() {
  co_await Engine::WaitUntil{[] { return MOX_MapController::Ins && MOX_MapController::Ins->isGetData; }};
  listWorkerData = MOX_MapController::Ins->listDataBrainrot;
  SetupCollection();
}

MOX_CollectionItem* MOX_CollectionController::NewCard() {
  if (MOX_PoolManager::Ins && MOX_PoolManager::Ins->collectionItemTemplate)
    return MOX_PoolManager::Ins->GetCollectionItem<MOX_CollectionItem>();
  // No card template in the scene: a bare card, shown by its record alone.
  Engine::GameObject* g = Engine::GameObject::Create("CollectionCard", content ? content : transform());
  Engine::UI::AddStretchedRect(g);
  return g->AddComponent<MOX_CollectionItem>();
}

void MOX_CollectionController::SetupCollection() {
  numCollection = 0;
  for (const auto& record : listWorkerData.listBrainrot) {
    if (!record || !record->isUsed || record->typeBrainrot == MOX_TypeBrainrot::luckyBlock) continue;
    MOX_CollectionItem* card = NewCard();
    // A record that yields no card is passed over before numCollection grows, so the total matches
    // the cards actually listed.
    if (!card) continue;
    itemTemp = card;
    if (content) card->transform()->SetParent(content, false);
    card->transform()->SetLocalScale(glm::vec3(1.f));
    card->gameObject()->SetName(fmt::format("CollectionCard{}", record->idBrainrot));
    card->gameObject()->SetActive(true);
    listColectionItem.push_back(card);
    card->SetupItem(record, GetTypeRank(*record), CheckHaveWorker(*record));
    ++numCollection;
  }
  itemTemp = nullptr;
  isBuilt = true;
  int32_t unlocked = 0;
  // Has to follow the loop above, since SetupItem is what gives each card its collected state.
  for (const MOX_CollectionItem* card : listColectionItem) unlocked += card->IsCollected() ? 1 : 0;
  NumCollected(unlocked);
  SortListAndContent(listColectionItem);
}

void MOX_CollectionController::SortListAndContent(std::vector<MOX_CollectionItem*>& list) {
  auto yield = [](const MOX_CollectionItem* c) {
    return c && c->data ? c->data->baseProductivity : std::numeric_limits<int64_t>::min();
  };
  // The stable sort keeps cards of equal yield in the order they already had, so sorting again
  // does not shuffle them.
  std::stable_sort(list.begin(), list.end(),
                   [&](const MOX_CollectionItem* a, const MOX_CollectionItem* b) { return yield(a) < yield(b); });
  std::vector<Engine::GameObject*> rows;
  for (size_t i = 0; i < list.size(); ++i) {
    if (!list[i]) continue;
    list[i]->transform()->SetSiblingIndex(static_cast<int>(i));
    // Filled from the sorted list because Layout assigns cells in the order given; null entries
    // are left out of both the hierarchy order and the grid.
    rows.push_back(list[i]->gameObject());
  }
  if (scroll) scroll->Layout(rows);
}

std::string MOX_CollectionController::PercentText(int32_t obtained, int32_t total) {
  auto two = [](int32_t n) { return n <= 9 ? fmt::format("0{}", n) : std::to_string(n); };
  return two(obtained) + "/" + two(total);
}

void MOX_CollectionController::SetColectionPercent() {
  if (percentCollected) percentCollected->SetText(PercentText(numCollected, numCollection));
}

void MOX_CollectionController::NumCollected(int32_t value) {
  numCollected = value;
  SetColectionPercent();
}

bool MOX_CollectionController::CheckHaveWorker(const MOX_BrainrotData& data) const {
  return std::find(dataCollected.begin(), dataCollected.end(), data.idBrainrot) != dataCollected.end();
}

int32_t MOX_CollectionController::GetTypeRank(const MOX_BrainrotData& data) const {
  // Without a game controller each brainrot falls back to rank 0.
  return MOX_GameController::Ins ? MOX_GameController::Ins->GetIndexRank(data.baseProductivity) : 0;
}

void MOX_CollectionController::OpenFrame(bool isOpen) {
  if (isOpen) OpenPopup(true, true);
  else ClosePopup();
}

void MOX_CollectionController::ItemCollected(const MOX_BrainrotData& data) {
  for (MOX_CollectionItem* card : listColectionItem) {
    if (!card || !card->data || card->data->idBrainrot != data.idBrainrot) continue;
    if (!card->IsCollected()) {
      // The id can already be stored while its card is still locked; this check keeps it from
      // being stored twice, and the card is unlocked either way.
      if (!CheckHaveWorker(data)) {
        dataCollected.push_back(data.idBrainrot);
        // The whole list is written on each new id, so the record does not depend on a later save.
        MOX_SavePref::SetDataCollected(dataCollected);
      }
      // Adds exactly one, matching the single card unlocked below: with 7 of 40 unlocked, the
      // counter goes from "07/40" to "08/40". The return that follows stops at the first matching
      // card, so one report never counts twice.
      NumCollected(numCollected + 1);
      card->SetCollected();
      MOX_CanvasManager* hud = MOX_CanvasManager::Existing();
      if (hud && hud->getNewBrainrotPopup) hud->getNewBrainrotPopup->ShowGetNewBrainrot(data);
      return;
    }
    // Reached only when the matching card is already unlocked, so a repeat leaves the stored ids
    // and the counter alone.
    MOX_UIEvent::ShowNotifyText("Get " + data.nameBrainrot + " Complete!!!", MOX_TextNotifyType::CompleteCatchBrainrot,
                                MOX_NotifyEffectType::ScaleLoop, 5.f, {0.f, 1.f, 0.f, 1.f});
    return;
  }
}

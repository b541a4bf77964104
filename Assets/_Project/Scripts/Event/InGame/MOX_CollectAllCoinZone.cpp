/*
 * Drives the collect-all sign and the contact that triggers a collection. A loop started on enable
 * finds the player's base and rewrites the sign from its total. Walking in raises an event
 * carrying this zone's listener id, and GetAllProfitCur is the answer that empties the slots. Two
 * flags, canContact and isUpdateText, are each cleared for a second by a small timer routine, one
 * to space out entries, the other to hold the sign still after a collection.
 */
#include "Event/InGame/MOX_CollectAllCoinZone.h"

#include "Engine/Physics/Collider.h"
#include "Engine/UI/WorldText.h"
#include "Event/MOX_InGameEvent.h"
#include "Event/MOX_ZoneListenerManager.h"
#include "GamePlay/MOX_BaseManager.h"
#include "GamePlay/MOX_MapController.h"
#include "SupportChange/MOX_ConstName.h"
#include "UI/Tutorials/MOX_TutorialManager.h"

namespace {
constexpr int32_t kTutCollectAll = 14;
}

void MOX_CollectAllCoinZone::OnEnable() {
  // Disabling ends the contact and refresh pauses; a re-enabled zone starts open.
  canContact = true;
  isUpdateText = true;
  StartCoroutine(IeUpdateText());
}

Engine::Routine MOX_CollectAllCoinZone::IeUpdateText() {
  co_await Engine::WaitUntil{[] { return MOX_MapController::Ins && MOX_MapController::Ins->basePlayer; }};
  basePlayerManager = MOX_MapController::Ins->basePlayer;
  for (;;) {
    // While IePauseUpdate holds isUpdateText false the loop parks here, so the 0 written by a
    // collection is not overwritten straight away.
    co_await Engine::WaitUntil{[this] { return isUpdateText; }};
    // The base may be gone at scene teardown; the map controller's answer is the live one.
    if (MOX_MapController::Ins && MOX_MapController::Ins->basePlayer)
      basePlayerManager = MOX_MapController::Ins->basePlayer;
    if (basePlayerManager) SetText(basePlayerManager->GetTotalAllProfit());
    co_await Engine::WaitForSeconds{0.5};
  }
}

void MOX_CollectAllCoinZone::SetText(int64_t profit) {
  profitCur = profit;
  if (text) text->SetText("全部收集\n<color=#00FF00>" + MOX_ConstName::NumberToWords(profit) + "</color>");
}

void MOX_CollectAllCoinZone::OnTriggerEnter(Engine::Collider* other) {
  if (other && other->gameObject()->CompareTag("Player")) OnPlayerEnter();
}

void MOX_CollectAllCoinZone::OnPlayerEnter() {
  if (!canContact) return;
  // Registration happens on the first entry and the id is kept, so later entries do not add the
  // zone to the list again. Without a listener manager the id stays -1 and the next entry tries
  // again.
  if (idListener == -1 && MOX_ZoneListenerManager::Ins)
    idListener = MOX_ZoneListenerManager::Register(MOX_ZoneListenerManager::Ins->collectAllCoinZones, this);
  canContact = false;
  StartCoroutine(IeDelayContact());
  MOX_InGameEvent::InCollectAllCoinZone(idListener);
}

Engine::Routine MOX_CollectAllCoinZone::IeDelayContact() {
  co_await Engine::WaitForSeconds{1.0};
  canContact = true;
}

void MOX_CollectAllCoinZone::GetAllProfitCur() {
  MOX_TutorialManager::Instance()->CompleteTutIfShowing(kTutCollectAll);
  profitCur = 0;
  SetText(0);
  // The refresh loop may not have found the base yet, so it is looked up here as well.
  if (!basePlayerManager && MOX_MapController::Ins) basePlayerManager = MOX_MapController::Ins->basePlayer;
  if (basePlayerManager) basePlayerManager->GetAllProfit();
  StartCoroutine(IePauseUpdate());
}

Engine::Routine MOX_CollectAllCoinZone::IePauseUpdate() {
  isUpdateText = false;
  co_await Engine::WaitForSeconds{1.0};
  isUpdateText = true;
}

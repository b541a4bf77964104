/*
 * Puts a brainrot record on a base slot, unlocks the slot and passes yield and coin calls on to
 * its coin zone. A player's entry arrives in OnPlayerEnter, which asks for the loading ring on a
 * locked slot or hands the held record to ActionSetBrainrot on an open one. That method sets up
 * the unit and the zone's yield, then has the base manager record the change. UnlockBasePut must
 * have given the slot its base and index first, because records are filed under that index.
 */
#include "GamePlay/MOX_BasePutBrainrot.h"

#include "Ads/Scripts/AdManager.h"
#include "Engine/Core/Log.h"
#include "Engine/Physics/Collider.h"
#include "Event/InGame/MOX_Brainrot.h"
#include "Event/InGame/MOX_CollectCoinZone.h"
#include "Event/MOX_InGameEvent.h"
#include "Event/MOX_ZoneListenerManager.h"
#include "GamePlay/MOX_BaseManager.h"
#include "GamePlay/MOX_GameController.h"
#include "GamePlay/MOX_GameManager.h"
#include "GamePlay/MOX_PoolManager.h"
#include "Input/MOX_Interactive.h"
#include "LogEvent/Scripts/LogEventManager.h"
#include "Player/MOX_PlayerProcessing.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"
#include "UI/Item/MOX_ItemInventory.h"
#include "UI/MOX_InventoryItemController.h"
#include "UI/Tutorials/MOX_TutorialManager.h"
#include "GamePlay/MOX_AudioManagerGame.h"
#include "SupportChange/MOX_ConstName.h"

namespace {
constexpr int kEntryZoneDelay = 16;
constexpr int32_t kTutPutBrainrot = 6;

bool AdsOn() { return AdManager::Ins && !AdManager::Ins->IsOffAds(); }
}  // namespace

void MOX_BasePutBrainrot::Start() {
  float delay = 0.f;
  // The field's default of 0.5 s stays when TryGetFloat returns false.
  if (RemoteConfigManager::TryGetFloat(kEntryZoneDelay, delay)) timeDelayShowLoading = delay;
  if (unlockInteractive) {
    Engine::Weak<MOX_BasePutBrainrot> self(this);
    unlockInteractive->SetAction([self] {
      if (MOX_BasePutBrainrot* slot = self.Get()) slot->ShowAdAndUnlock();
    });
  }
  if (iconAd) iconAd->SetActive(AdsOn());
}

// Looked up lazily and cached; while the game manager or its player is missing the result is
// nullptr and the next call tries again, so callers must check it.
MOX_PlayerProcessing* MOX_BasePutBrainrot::Player() {
  if (!playerProcessing) {
    MOX_GameManager* gm = MOX_GameManager::Instance();
    if (gm) playerProcessing = gm->playerBehaviour;
  }
  return playerProcessing;
}

// The brainrot pointer is not cleared when its unit goes back to the pool, so the pointer alone
// proves nothing. The unit must also be active and still name this slot, which rules out a unit
// since reused on another one.
bool MOX_BasePutBrainrot::HasUnit() const {
  return brainrot && brainrot->gameObject()->activeSelf() && brainrot->BasePut() == this;
}

void MOX_BasePutBrainrot::ActionSetBrainrot(const BrainrotPtr& dataIn, bool isFirstInit) {
  // Our own reference: the caller's is often the player's in-hand record, which SetOffBrainrot
  // below empties.
  const BrainrotPtr data = dataIn;
  if (!data) {
    Engine::Log::Error("slot: no brainrot record to put on the slot");
    return;
  }
  // Both stay null on a first init, which keeps restoring and bot filling away from the player's
  // hand and inventory.
  MOX_InventoryItemController* inventory = isFirstInit ? nullptr : MOX_InventoryItemController::Instance();
  MOX_PlayerProcessing* player = isFirstInit ? nullptr : Player();
  // A brainrot still carried from a head room (a slot unlocked during the carry) is owned once it
  // stands here: the carry completes first, as at the safe line (the room puts a new brainrot on
  // its unit, the record goes into the inventory, held), and the held record goes on the slot.
  // Left running, a later death or drop would hand the room's unit the emptied hand.
  if (player && player->isGet && player->dataBrainrotInHand == data) player->GetComplete();

  if (!HasUnit()) {
    MOX_Brainrot* unit = MOX_PoolManager::Ins ? MOX_PoolManager::Ins->GetBrainrot() : nullptr;
    // Leaving here keeps the record out of the base's lists and the zone's yield unchanged, so no
    // yield is counted for a brainrot that is not standing.
    if (!unit) {
      Engine::Log::Errorf("slot {}: no brainrot unit to put {} on", idxInBaseManager, data->nameBrainrot);
      return;
    }
    SetProductivity(data->ProductivityCur());
    unit->SetupBrainrot(data, true, nullptr, this, nullptr);
    if (posSpawnBrainrot) {
      unit->transform()->SetParent(posSpawnBrainrot, false);
    } else {
      unit->transform()->SetParent(transform(), false);
    }
    // A pooled unit can still carry the pose of its last use, so it is reset to the parent's
    // origin with the identity rotation (w = 1).
    unit->transform()->SetLocalPosition(glm::vec3(0.f));
    unit->transform()->SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    brainrot = unit;
    // The base is not told about a first init, so its lists and total must be handled by the
    // caller.
    if (isFirstInit) return;
    if (player) player->SetOffBrainrot();
    if (baseManager) baseManager->AddBrainrotHave(data, idxInBaseManager);
    inventory->RemoveItem(inventory->GetItemTypeCur(MOX_ItemType::brainrot));
  } else {
    // A swap: the slot's old brainrot goes to the inventory, the new one takes its place.
    const BrainrotPtr old = brainrot->brainrotData;
    if (!isFirstInit) {
      if (player) player->SetOffBrainrot();
      // The held item leaves before the old record is added, so the lookup of the current brainrot
      // item cannot meet the returned one.
      inventory->RemoveItem(inventory->GetItemTypeCur(MOX_ItemType::brainrot));
      if (old) {
        MOX_ItemData item = inventory->BrainrotTemplate(old->idBrainrot);
        item._idxRank = MOX_GameController::Ins ? MOX_GameController::Ins->GetIndexRank(old->baseProductivity) : 0;
        item._brainrotData = old;
        inventory->AddItem(item, false);
      }
    }
    SetProductivity(data->ProductivityCur());
    brainrot->SetupBrainrot(data, true, nullptr, this, nullptr);
    if (baseManager && !isFirstInit) baseManager->AddBrainrotHave(data, idxInBaseManager);
  }
  if (!isFirstInit) MOX_AudioManagerGame::Play(MOX_ConstName::SFX_PutDown);
}

// Touches only the bookkeeping, the base's record and the zone's yield, since the unit already
// shows the new record. A null record changes nothing.
void MOX_BasePutBrainrot::SetAnotherBrainrot(const BrainrotPtr& brainrotData) {
  if (!brainrotData) return;
  if (baseManager) baseManager->AddBrainrotHave(brainrotData, idxInBaseManager);
  SetProductivity(brainrotData->ProductivityCur());
}

// Sets state and looks only; joining the base's unlocked list is left to MarkUnlocked, which
// Unlock calls right after this.
void MOX_BasePutBrainrot::UnlockBasePut(bool unlock, int32_t idx, MOX_BaseManager* base) {
  isUnlock = unlock;
  if (modelLock) modelLock->SetActive(!unlock);
  if (RotateObj) RotateObj->SetActive(!unlock);
  baseManager = base;
  idxInBaseManager = idx;
}

void MOX_BasePutBrainrot::ShowAdAndUnlock() {
  if (isUnlock) return;
  if (AdsOn()) {
    Engine::Weak<MOX_BasePutBrainrot> self(this);
    AdManager::Ins->ShowRewardedVideo("Unlock_base_brainrot", [self](bool ok) {
      MOX_BasePutBrainrot* slot = self.Get();
      // Checked again because the slot may have been destroyed, or unlocked another way, while the
      // video ran. Without it the slot would be marked and logged twice.
      if (!ok || !slot || slot->isUnlock) return;
      slot->Unlock();
      if (slot->baseManager) slot->baseManager->LogUnlockByAd(slot->idxInBaseManager);
    });
    return;
  }
  Unlock();
}

void MOX_BasePutBrainrot::Unlock() {
  UnlockBasePut(true, idxInBaseManager, baseManager);
  if (baseManager) baseManager->MarkUnlocked(this, idxInBaseManager);
  MOX_PlayerProcessing* player = Player();
  // The player may already be standing in the volume, where no new entry would fire, so a carried
  // brainrot is placed at once. ActionSetBrainrot then completes the carry, as isGet is still set.
  if (player && player->isGet && player->dataBrainrotInHand) ActionSetBrainrot(player->dataBrainrotInHand, false);
}

void MOX_BasePutBrainrot::SetInBotBase(bool isInBotFactory) {
  // The flag starts out true, so a slot ignores the player until this is called with false.
  isInFactoryBot = isInBotFactory;
  if (collectCoinZone) collectCoinZone->SetIsInFactoryBot(isInBotFactory);
}

void MOX_BasePutBrainrot::SetProductivity(int64_t value) {
  if (collectCoinZone) collectCoinZone->SetupProductivity(value);
}

int64_t MOX_BasePutBrainrot::GetProfitCur() const { return collectCoinZone ? collectCoinZone->GetProfitCur() : 0; }

void MOX_BasePutBrainrot::CollectCoin() {
  if (collectCoinZone) collectCoinZone->CollectCoin();
}

void MOX_BasePutBrainrot::SetMulti(float value) {
  if (collectCoinZone) collectCoinZone->SetMulti(value);
}

// Only the base's record is refreshed; the coin zone keeps its yield until SetProductivity is
// called.
void MOX_BasePutBrainrot::SetDataLevelup(const BrainrotPtr& data) {
  if (baseManager && data) baseManager->AddBrainrotHave(data, idxInBaseManager);
}

void MOX_BasePutBrainrot::OnTriggerEnter(Engine::Collider* other) {
  if (other && other->gameObject()->CompareTag("Player")) OnPlayerEnter();
}

void MOX_BasePutBrainrot::OnPlayerEnter() {
  if (isInFactoryBot || isDelayTrigger) return;
  if (HasUnit() && brainrot->isRolling) return;
  // Started before the lock check, so the guard covers both the loading ring and the placing of a
  // brainrot.
  StartCoroutine(IEDelayTrigger());
  if (!isUnlock) {
    // Registered once and the index kept, so later entries reuse the same listener entry instead
    // of adding another.
    if (idListenEvent == -1 && MOX_ZoneListenerManager::Ins)
      idListenEvent = MOX_ZoneListenerManager::Register(MOX_ZoneListenerManager::Ins->basePutBrainrots, this);
    MOX_InGameEvent::ShowLoading(MOX_ZoneType::BasePutBrainrotZone, timeDelayShowLoading, idListenEvent);
    return;
  }
  MOX_PlayerProcessing* player = Player();
  if (!player || !player->isHaveBrainrotHand || !player->dataBrainrotInHand) return;
  MOX_TutorialManager::Instance()->CompleteTutIfShowing(kTutPutBrainrot);
  ActionSetBrainrot(player->dataBrainrotInHand, false);
}

// An entry during the wait is dropped, not replayed. With 0.3 s, a second entry after 0.2 s is
// ignored and one after 0.4 s counts.
Engine::Routine MOX_BasePutBrainrot::IEDelayTrigger() {
  isDelayTrigger = true;
  co_await Engine::WaitForSeconds{timeDelayTrigger};
  isDelayTrigger = false;
}

#include "Player/MOX_PlayerProcessing.h"

#include "Ads/Scripts/AdManager.h"
#include "Bot/MOX_Boss.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/CharacterController.h"
#include "Event/InGame/MOX_Brainrot.h"
#include "GamePlay/MOX_GameController.h"
#include "GamePlay/MOX_GameManager.h"
#include "GamePlay/MOX_MapController.h"
#include "GamePlay/MOX_PoolManager.h"
#include "LogEvent/Scripts/LogEventManager.h"
#include "Player/MOX_PlayerMoveController.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/MOX_InventoryItemController.h"

namespace {
bool AdsOn() { return AdManager::Ins && !AdManager::Ins->IsOffAds(); }
}  // namespace

void MOX_PlayerProcessing::Awake() {
  if (gameObject()->CompareTag("Untagged")) gameObject()->SetTag(kPlayerTag);
}

void MOX_PlayerProcessing::OnDestroy() {
  if (MOX_GameManager* gm = Engine::FindObjectOfType<MOX_GameManager>(true))
    if (gm->playerBehaviour == this) gm->playerBehaviour = nullptr;
}

void MOX_PlayerProcessing::IsUseAdTeleport(bool value) {
  if (value == isUseAdTeleport) return;
  isUseAdTeleport = value;
  // The HUD's advertisement teleport button follows value && AdsOn() once the HUD carries it.
}

void MOX_PlayerProcessing::SetGetBrainrot(std::shared_ptr<MOX_BrainrotData> data, MOX_Brainrot* brainrot,
                                          bool isShowBtnDrop) {
  if (isGet) return;
  if (!data) {
    Engine::Log::Error("player: a carry without a brainrot record was refused");
    return;
  }
  isGet = true;
  brainrotGetCur = brainrot;
  IsUseAdTeleport(true);
  dataBrainrotInHand = std::move(data);
  isHaveBrainrotHand = true;
  AttachModelInHand(dataBrainrotInHand->idBrainrot);
  (void)isShowBtnDrop;  // the HUD's drop button arrives with the HUD
}

void MOX_PlayerProcessing::CancleGetBrainrot(bool isPutBrainrotAgain) {
  isGet = false;
  IsUseAdTeleport(false);
  if (playerMove) playerMove->speedBrainrotDelay = 0.f;
  if (isPutBrainrotAgain && brainrotGetCur) {
    MOX_Brainrot* unit = brainrotGetCur;
    unit->SetupBrainrot(dataBrainrotInHand, false, unit->HeadRoom(), unit->BasePut(), unit->Boss());
  }
  brainrotGetCur = nullptr;
  dataBrainrotInHand.reset();
  isHaveBrainrotHand = false;
  ReturnModelInHand();
}

void MOX_PlayerProcessing::CancelBrainrotClickDrop() {
  CancleGetBrainrot(true);
  MOX_InventoryItemController::Instance()->SetInteractBrainrotItem(true);
  FreeBoss();
}

void MOX_PlayerProcessing::GetComplete() {
  isGet = false;
  IsUseAdTeleport(false);
  if (brainrotGetCur) {
    MOX_Brainrot* unit = brainrotGetCur;
    brainrotGetCur = nullptr;
    unit->SetAnotherBrainrot();
  }
  MOX_InventoryItemController* inventory = MOX_InventoryItemController::Instance();
  if (dataBrainrotInHand) {
    MOX_ItemData item = inventory->BrainrotTemplate(dataBrainrotInHand->idBrainrot);
    item._idxRank = MOX_GameController::Ins ? MOX_GameController::Ins->GetIndexRank(dataBrainrotInHand->baseProductivity)
                                            : 0;
    item._brainrotData = dataBrainrotInHand;
    inventory->AddItem(item, true);
  } else {
    Engine::Log::Error("player: a carry completed with nothing in hand");
  }
  inventory->SetInteractBrainrotItem(true);
  FreeBoss();
}

void MOX_PlayerProcessing::SetUseBrainrot(bool isUseBrainrot, std::shared_ptr<MOX_BrainrotData> data) {
  PickBrainrotItem(isUseBrainrot, std::move(data), true);
}

void MOX_PlayerProcessing::PickBrainrotItem(bool isPickup, std::shared_ptr<MOX_BrainrotData> data,
                                            bool isSetupBrainrot) {
  if (isGet) return;
  if (!isPickup) {
    dataBrainrotInHand.reset();
    isHaveBrainrotHand = false;
    ReturnModelInHand();
    return;
  }
  if (!isSetupBrainrot) return;
  if (!data) {
    Engine::Log::Error("player: holding a brainrot item without a record was refused");
    return;
  }
  dataBrainrotInHand = std::move(data);
  isHaveBrainrotHand = true;
  ReturnModelInHand();
  AttachModelInHand(dataBrainrotInHand->idBrainrot);
}

void MOX_PlayerProcessing::SetOffBrainrot() {
  dataBrainrotInHand.reset();
  isHaveBrainrotHand = false;
  ReturnModelInHand();
}

void MOX_PlayerProcessing::RotatePlayer(float rotateY) {
  Engine::Transform* pivot = playerRotation ? playerRotation : transform();
  pivot->SetLocalEulerAngles({0.f, rotateY, 0.f});
}

void MOX_PlayerProcessing::TeleportPlayer(MOX_TeleportType _typeTele) {
  MOX_MapController* map = MOX_MapController::Ins;
  if (!map) {
    Engine::Log::Error("player: teleport asked before the map exists");
    return;
  }
  if (_typeTele == MOX_TeleportType::Shop) {
    if (map->posTeleShop) StartCoroutine(Ie_Teleport(map->posTeleShop->position(), 90.f, true));
    return;
  }
  if (_typeTele != MOX_TeleportType::Base) return;
  if (!map->posTeleBase) {
    Engine::Log::Error("player: the map has no base teleport point");
    return;
  }
  if (isUseAdTeleport && AdsOn()) {
    Engine::Time::SetTimeScale(0.0);
    Engine::Weak<MOX_PlayerProcessing> self(this);
    AdManager::Ins->ShowRewardedVideo("Tele_base_Ad", [self](bool ok) {
      Engine::Time::SetTimeScale(1.0);
      MOX_PlayerProcessing* p = self.Get();
      if (!p) return;
      if (!ok) {
        MOX_CanvasManager::Instance()->ShowRwFail();
        return;
      }
      if (MOX_MapController* m = MOX_MapController::Ins; m && m->posTeleBase)
        p->StartCoroutine(p->Ie_Teleport(m->posTeleBase->position(), m->baseRotateY, true));
      if (LogEventManager::Ins && p->dataBrainrotInHand)
        LogEventManager::Ins->LogAnalyticsEvent("Tele_base_ad", {{"brainrot", p->dataBrainrotInHand->nameBrainrot}});
      p->GetComplete();
      if (p->playerMove) p->playerMove->speedBrainrotDelay = 0.f;
    });
    return;
  }
  StartCoroutine(Ie_Teleport(map->posTeleBase->position(), map->baseRotateY, true));
  if (isGet) {
    GetComplete();
    if (playerMove) playerMove->speedBrainrotDelay = 0.f;
  }
}

void MOX_PlayerProcessing::TeleportPlayer(Engine::Transform* pos, float rotatePlayerY, bool isChangeRotate) {
  if (!pos) {
    Engine::Log::Error("player: teleport to a missing point was refused");
    return;
  }
  StartCoroutine(Ie_Teleport(pos->position(), rotatePlayerY, isChangeRotate));
}

void MOX_PlayerProcessing::SetBoss(MOX_Boss* newBoss) {
  boss = newBoss;
  idZoneGetBrainrot = newBoss ? newBoss->idBoss : -1;
}

Engine::Routine MOX_PlayerProcessing::Ie_Teleport(glm::vec3 position, float yaw, bool isChangeRotate) {
  // The character capsule is switched off while the body jumps, so the move is not swept.
  MOX_GameManager* gm = Engine::FindObjectOfType<MOX_GameManager>(true);
  Engine::CharacterController* capsule = gm ? gm->characterController : nullptr;
  Engine::Weak<Engine::CharacterController> weakCapsule(capsule);
  if (capsule) capsule->SetEnabled(false);
  transform()->SetPosition(position);
  if (isChangeRotate) RotatePlayer(yaw);
  co_await Engine::WaitForSeconds{0.1};
  if (Engine::CharacterController* c = weakCapsule.Get()) c->SetEnabled(true);
}

void MOX_PlayerProcessing::AttachModelInHand(int32_t idBrainrot) {
  if (!MOX_PoolManager::Ins) return;
  Engine::GameObject* model = MOX_PoolManager::Ins->GetModelBrainrot(idBrainrot);
  if (!model) return;
  Engine::Transform* hand = posHand ? posHand : transform();
  model->transform()->SetParent(hand, true);
  model->transform()->SetLocalPosition({0.f, 0.f, 0.f});
  model->transform()->SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  model->transform()->SetLocalScale(model->transform()->localScale() * 0.5f);
  brainrotInHandCur = model;
}

void MOX_PlayerProcessing::ReturnModelInHand() {
  if (!brainrotInHandCur) return;
  Engine::GameObject* model = brainrotInHandCur;
  brainrotInHandCur = nullptr;
  model->transform()->SetLocalScale(model->transform()->localScale() * 2.f);
  if (MOX_PoolManager::Ins) MOX_PoolManager::Ins->OnTurnOffModelBrainrot(model);
}

void MOX_PlayerProcessing::FreeBoss() {
  if (boss) {
    MOX_Boss* b = boss;
    boss = nullptr;
    b->SetTarget(nullptr);
  }
  idZoneGetBrainrot = -1;
}

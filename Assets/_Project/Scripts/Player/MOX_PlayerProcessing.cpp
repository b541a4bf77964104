/*
 * Keeps the player's game state beside movement: what is carried or held, teleports, spring speed,
 * carpet flight, the guide line, death and revival. SetGetBrainrot opens a carry, and
 * CancleGetBrainrot or GetComplete closes it; in between isGet blocks hand changes coming from the
 * inventory. The record, the hand flag, the carry layer and the pooled model describe one held
 * thing and have to change together. A deadzone leads either straight to Die or to a revive offer
 * that ends in Revive or Die. Work that spans time runs in coroutines, with flags and weak
 * references guarding against repeats and destroyed objects.
 */
#include "Player/MOX_PlayerProcessing.h"

#include "Ads/Scripts/AdManager.h"
#include "Bot/MOX_Boss.h"
#include "CameraFPS/MOX_CameraPlayerController.h"
#include "Data/MOX_DataUpSpeedItemValue.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Storage/Json.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/CharacterController.h"
#include "Engine/Render/MeshRenderer.h"
#include "Event/InGame/MOX_Brainrot.h"
#include "GamePlay/MOX_GameController.h"
#include "GamePlay/MOX_GameManager.h"
#include "GamePlay/MOX_MapController.h"
#include "GamePlay/MOX_PoolManager.h"
#include "LogEvent/Scripts/LogEventManager.h"
#include "Player/MOX_Attack.h"
#include "Player/MOX_ChangeSkinPlayer.h"
#include "Player/MOX_PlayerAnimationHandle.h"
#include "Player/MOX_PlayerMoveController.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/MOX_InventoryItemController.h"
#include "UI/Popup/MOX_CollectionController.h"
#include "UI/Popup/MOX_RevivePopup.h"

namespace {
constexpr int kEntrySpringSpeed = 25;

bool AdsOn() { return AdManager::Ins && !AdManager::Ins->IsOffAds(); }

void Show(Engine::GameObject* g, bool shown) {
  if (g) g->SetActive(shown);
}

Engine::CharacterController* PlayerCapsule() {
  MOX_GameManager* gm = MOX_GameManager::Instance();
  return gm ? gm->characterController : nullptr;
}

void SetPlayerAbleToMove(bool able) {
  if (MOX_GameManager* gm = MOX_GameManager::Instance()) gm->playerAbleToMove(able);
}
}  // namespace

void MOX_PlayerProcessing::Awake() {
  // A tag chosen in the scene is kept; only an untagged object gets the player tag.
  if (gameObject()->CompareTag("Untagged")) gameObject()->SetTag(kPlayerTag);
}

void MOX_PlayerProcessing::Start() {
  SetListUpSpeedValue();
  if (MOX_CanvasManager* hud = MOX_CanvasManager::Instance()) {
    // The ids are kept because OnDestroy needs them to remove these handlers, which hold a bare
    // pointer to this object.
    hudIds_[0] = hud->clickTeleportBaseBtn.Add([this] { TeleportPlayer(MOX_TeleportType::Base); });
    hudIds_[1] = hud->clickTeleportShopBtn.Add([this] { TeleportPlayer(MOX_TeleportType::Shop); });
    hudIds_[2] = hud->clickTeleportBaseAdBtn.Add([this] { TeleportPlayer(MOX_TeleportType::Base); });
    hudIds_[3] = hud->clickDropBtn.Add([this] { CancelBrainrotClickDrop(); });
    hudHooked_ = true;
    teleBaseBtn = hud->teleBaseBtn;
    teleShopBtn = hud->teleShopBtn;
    teleBaseAdBtn = hud->teleBaseAdBtn;
  }
  isUseAdTeleport = true;  // so the next line is a change and hides the advertisement button
  IsUseAdTeleport(false);
}

void MOX_PlayerProcessing::OnDestroy() {
  if (hudHooked_)
    if (MOX_CanvasManager* hud = MOX_CanvasManager::Instance()) {
      // Without this, a HUD that outlives the player would call into a destroyed object on the
      // next click.
      hud->clickTeleportBaseBtn.Remove(hudIds_[0]);
      hud->clickTeleportShopBtn.Remove(hudIds_[1]);
      hud->clickTeleportBaseAdBtn.Remove(hudIds_[2]);
      hud->clickDropBtn.Remove(hudIds_[3]);
    }
  hudHooked_ = false;
  if (MOX_GameManager* gm = MOX_GameManager::Existing())
    if (gm->playerBehaviour == this) gm->playerBehaviour = nullptr;
}

void MOX_PlayerProcessing::IsUseAdTeleport(bool value) {
  if (value == isUseAdTeleport) return;
  isUseAdTeleport = value;
  // The flag follows the carry even when advertisements are off; just the button depends on them.
  // TeleportPlayer therefore tests both before it shows a video.
  Show(teleBaseAdBtn, value && AdsOn());
}

void MOX_PlayerProcessing::ShowTeleportButtons(bool freeShown) {
  Show(teleBaseBtn, freeShown);
  Show(teleShopBtn, freeShown);
}

void MOX_PlayerProcessing::ShowDropButton(bool shown) {
  if (MOX_CanvasManager* hud = MOX_CanvasManager::Instance()) Show(hud->dropBtn, shown);
}

void MOX_PlayerProcessing::SetCarryLayer(bool on) {
  if (animPlayer) animPlayer->SetLayer(MOX_PlayerAnimationHandle::kLayerCarry, on);
}

void MOX_PlayerProcessing::SetGetBrainrot(std::shared_ptr<MOX_BrainrotData> data, MOX_Brainrot* brainrot,
                                          bool isShowBtnDrop) {
  // One carry at a time: a second request is dropped and the first stays as it was. The null check
  // comes before any field is changed, so a refusal leaves no half-started carry.
  if (isGet) return;
  if (!data) {
    Engine::Log::Error("player: a carry without a brainrot record was refused");
    return;
  }
  isGet = true;
  brainrotGetCur = brainrot;
  IsUseAdTeleport(true);
  // During a carry the free teleports are hidden, and the advertisement one takes their place when
  // advertisements are on.
  ShowTeleportButtons(false);
  SetCarryLayer(true);
  dataBrainrotInHand = std::move(data);
  isHaveBrainrotHand = true;
  // The id is read from the member, because the parameter was emptied by the move above.
  AttachModelInHand(dataBrainrotInHand->idBrainrot);
  if (isShowBtnDrop) ShowDropButton(true);
}

// Ends a carry without a gain and empties the hand. With true the unit is set up again from the
// carried record; with false it is just forgotten. The inventory lock and the boss are left to the
// caller, as CancelBrainrotClickDrop shows.
void MOX_PlayerProcessing::CancleGetBrainrot(bool isPutBrainrotAgain) {
  isGet = false;
  IsUseAdTeleport(false);
  ShowTeleportButtons(true);
  if (playerMove) playerMove->speedBrainrotDelay = 0.f;
  if (isPutBrainrotAgain && brainrotGetCur) {
    MOX_Brainrot* unit = brainrotGetCur;
    // This must come before the record is reset below, since the unit is restored from it. Its
    // head room, base and boss are passed back unchanged.
    unit->SetupBrainrot(dataBrainrotInHand, false, unit->HeadRoom(), unit->BasePut(), unit->Boss());
  }
  brainrotGetCur = nullptr;
  SetCarryLayer(false);
  dataBrainrotInHand.reset();
  isHaveBrainrotHand = false;
  ReturnModelInHand();
  ShowDropButton(false);
}

// The full drop, used by the drop button and by death: the brainrot goes back, the inventory can
// be used again and the boss loses its target.
void MOX_PlayerProcessing::CancelBrainrotClickDrop() {
  CancleGetBrainrot(true);
  MOX_InventoryItemController::Instance()->SetInteractBrainrotItem(true);
  FreeBoss();
}

// Ends a carry with a gain: the unit moves on to another brainrot and the record becomes an
// inventory item. The record, model and carry layer stay in place here, unlike in
// CancleGetBrainrot. The carry slowdown is not touched either, so both teleport paths clear it
// after this call.
void MOX_PlayerProcessing::GetComplete() {
  // Cleared first because PickBrainrotItem refuses work while isGet is set, which would block hand
  // changes made from the inventory calls below.
  isGet = false;
  IsUseAdTeleport(false);
  ShowTeleportButtons(true);
  if (brainrotGetCur) {
    MOX_Brainrot* unit = brainrotGetCur;
    // Forgotten before the call, so that nothing reached from the unit still sees it as the one
    // being carried.
    brainrotGetCur = nullptr;
    unit->SetAnotherBrainrot();
  }
  MOX_InventoryItemController* inventory = MOX_InventoryItemController::Instance();
  if (dataBrainrotInHand) {
    MOX_ItemData item = inventory->BrainrotTemplate(dataBrainrotInHand->idBrainrot);
    // The rank comes from the record's base productivity and falls back to 0 when no game
    // controller exists.
    item._idxRank = MOX_GameController::Ins ? MOX_GameController::Ins->GetIndexRank(dataBrainrotInHand->baseProductivity)
                                            : 0;
    item._brainrotData = dataBrainrotInHand;
    inventory->AddItem(item, true);
    if (auto* book = MOX_CollectionController::Ins) book->ItemCollected(*dataBrainrotInHand);
  } else {
    Engine::Log::Error("player: a carry completed with nothing in hand");
  }
  ShowDropButton(false);
  inventory->SetInteractBrainrotItem(true);
  FreeBoss();
}

void MOX_PlayerProcessing::SetUseBrainrot(bool isUseBrainrot, std::shared_ptr<MOX_BrainrotData> data) {
  PickBrainrotItem(isUseBrainrot, std::move(data), true);
}

void MOX_PlayerProcessing::PickBrainrotItem(bool isPickup, std::shared_ptr<MOX_BrainrotData> data,
                                            bool isSetupBrainrot) {
  // A running carry owns the hand, so inventory selections are ignored until it ends.
  if (isGet) return;
  if (!isPickup) {
    SetCarryLayer(false);
    dataBrainrotInHand.reset();
    isHaveBrainrotHand = false;
    ReturnModelInHand();
    return;
  }
  // A pick-up without the setup flag changes nothing; whatever is in the hand stays.
  if (!isSetupBrainrot) return;
  if (!data) {
    Engine::Log::Error("player: holding a brainrot item without a record was refused");
    return;
  }
  SetCarryLayer(true);
  dataBrainrotInHand = std::move(data);
  isHaveBrainrotHand = true;
  // The old model has to go back first, because attaching overwrites the one pointer to it and it
  // would then be lost to the pool.
  ReturnModelInHand();
  AttachModelInHand(dataBrainrotInHand->idBrainrot);
}

// Empties the hand like a put-down in PickBrainrotItem, but without the isGet check, so it also
// works during a carry.
void MOX_PlayerProcessing::SetOffBrainrot() {
  SetCarryLayer(false);
  dataBrainrotInHand.reset();
  isHaveBrainrotHand = false;
  ReturnModelInHand();
}

void MOX_PlayerProcessing::RotatePlayer(float rotateY) {
  Engine::Transform* pivot = playerRotation ? playerRotation : transform();
  pivot->SetLocalEulerAngles({0.f, rotateY, 0.f});
  // The camera gets the same yaw as the body, so that the view faces the way the player does after
  // a teleport.
  if (camPlayer) camPlayer->SetCurrentCamera({0.f, rotateY, 0.f});
}

void MOX_PlayerProcessing::TeleportPlayer(MOX_TeleportType _typeTele) {
  MOX_MapController* map = MOX_MapController::Ins;
  if (!map) {
    Engine::Log::Error("player: teleport asked before the map exists");
    return;
  }
  if (_typeTele == MOX_TeleportType::Shop) {
    // The shop trip does not complete a carry and needs no advertisement; a missing shop point
    // just means no trip.
    if (map->posTeleShop) StartCoroutine(Ie_Teleport(map->posTeleShop->position(), 90.f, true));
    return;
  }
  if (_typeTele != MOX_TeleportType::Base) return;
  if (!map->posTeleBase) {
    Engine::Log::Error("player: the map has no base teleport point");
    return;
  }
  // With advertisements off, a carrying player drops through to the free path below, which still
  // completes the carry.
  if (isUseAdTeleport && AdsOn()) {
    Engine::Time::SetTimeScale(0.0);
    // The player may be destroyed while the video runs, so the callback holds a weak reference and
    // checks it before use.
    Engine::Weak<MOX_PlayerProcessing> self(this);
    AdManager::Ins->ShowRewardedVideo("Tele_base_Ad", [self](bool ok) {
      // Time is restored before any of the checks, so that a failed video or a vanished player
      // cannot leave the game paused.
      Engine::Time::SetTimeScale(1.0);
      MOX_PlayerProcessing* p = self.Get();
      if (!p) return;
      if (!ok) {
        MOX_CanvasManager::Instance()->ShowRwFail();
        return;
      }
      // The map is looked up again, since the one checked before the video may be gone by now.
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
  // -1 stands for no boss zone, the same value FreeBoss leaves behind.
  idZoneGetBrainrot = newBoss ? newBoss->idBoss : -1;
}

Engine::Routine MOX_PlayerProcessing::Ie_Teleport(glm::vec3 position, float yaw, bool isChangeRotate) {
  // The character capsule is switched off while the body jumps, so the move is not swept.
  MOX_GameManager* gm = MOX_GameManager::Existing();
  Engine::CharacterController* capsule = gm ? gm->characterController : nullptr;
  // The capsule can be destroyed during the wait, so it is looked up again through a weak
  // reference before being switched on.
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
  // The first available point wins: the skin's own carry point, then the scene's hand, then the
  // player's root.
  Engine::Transform* hand = skinPlayer && skinPlayer->PosThief() ? skinPlayer->PosThief() : posHand ? posHand : transform();
  model->transform()->SetParent(hand, true);
  model->transform()->SetLocalPosition({0.f, 0.f, 0.f});
  model->transform()->SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  // Halved here and doubled in ReturnModelInHand; the two factors must stay inverse (1.2 to 0.6
  // and back to 1.2), or a pooled model would change size with each use.
  model->transform()->SetLocalScale(model->transform()->localScale() * 0.5f);
  brainrotInHandCur = model;
}

void MOX_PlayerProcessing::ReturnModelInHand() {
  if (!brainrotInHandCur) return;
  Engine::GameObject* model = brainrotInHandCur;
  // Cleared before the model is handed back, so a repeated call finds nothing and cannot double
  // the scale twice.
  brainrotInHandCur = nullptr;
  model->transform()->SetLocalScale(model->transform()->localScale() * 2.f);
  if (MOX_PoolManager::Ins) MOX_PoolManager::Ins->OnTurnOffModelBrainrot(model);
}

void MOX_PlayerProcessing::FreeBoss() {
  if (boss) {
    MOX_Boss* b = boss;
    // The pointer is dropped before the boss is told, so anything it calls in return finds the
    // player already free.
    boss = nullptr;
    b->SetTarget(nullptr);
  }
  idZoneGetBrainrot = -1;
}

void MOX_PlayerProcessing::SetUseHandAttack(bool isUseHand, int32_t id) {
  // An id of -1 asks for no hand model, whatever id was passed in.
  if (playerAttack) playerAttack->ChangeModelAttack(isUseHand ? id : -1);
}

void MOX_PlayerProcessing::SetListUpSpeedValue() {
  std::string text;
  if (RemoteConfigManager::Ins && RemoteConfigManager::Ins->IsFetchComplete() &&
      RemoteConfigManager::TryGetString(kEntrySpringSpeed, text)) {
    MOX_DataUpSpeedItemValue values;
    std::string why;
    // Parsing goes into a local object, so text that fails leaves the scene's list whole.
    if (Engine::Json::Read(text, values, &why)) listUpSpeedValue = values._listData;
    else Engine::Log::Errorf("player: spring-speed values do not parse ({}); the scene's stay", why);
  }
  // Set even when nothing was read, because IeSpringSpeed waits for this flag and would otherwise
  // never go on.
  isGetDataListUpSpeedValue = true;
}

void MOX_PlayerProcessing::SetChangeSpringSpeed(bool isUseSpringSpeed, int32_t id) {
  StartCoroutine(IeSpringSpeed(isUseSpringSpeed, id));
}

Engine::Routine MOX_PlayerProcessing::IeSpringSpeed(bool isUseSpringSpeed, int32_t id) {
  co_await Engine::WaitUntil{[this] { return isGetDataListUpSpeedValue; }};
  if (skinPlayer) skinPlayer->SetUseSpringSpeed(isUseSpringSpeed, id);
  if (!playerMove) co_return;
  if (!isUseSpringSpeed) {
    playerMove->upSpeed = 1.f;
    co_return;
  }
  // An empty list has to be caught here: size() - 1 below is unsigned and would wrap round to a
  // huge index.
  if (listUpSpeedValue.empty()) {
    Engine::Log::Error("player: no spring-speed values; the speed stays as it is");
    co_return;
  }
  // Out-of-range ids go to the nearest end: with three values, id 5 uses index 2 and id -1 uses
  // index 0. A value of 0.5 then gives an upSpeed of 1.5. This is the field SetUpSpeed also
  // writes, so the later of the two wins.
  const size_t i = std::min(static_cast<size_t>(std::max(id, 0)), listUpSpeedValue.size() - 1);
  playerMove->upSpeed = listUpSpeedValue[i] + 1.f;
}

void MOX_PlayerProcessing::SetTutorial(glm::vec3 target) {
  activeArrow = true;
  const glm::vec3 from = (playerTrans ? playerTrans : transform())->position();
  // Both ends take their height from the target, so the line stays level even when the player
  // jumps or stands lower.
  const float y = target.y + kGuideLineLift;
  arrowPoints[0] = {from.x, y, from.z};
  arrowPoints[1] = {target.x, y, target.z};
  DrawGuideLine();
  Show(arrowTut, true);
  // A routine left from an earlier target is stopped, so that one routine at a time redraws the
  // line.
  if (guideLine_) StopCoroutine(guideLine_);
  guideLine_ = StartCoroutine(IeGuideLine());
}

void MOX_PlayerProcessing::DrawGuideLine() {
  auto* line = arrowTut ? arrowTut->GetComponent<Engine::LineRenderer>() : nullptr;
  if (line) line->points.assign(std::begin(arrowPoints), std::end(arrowPoints));
}

Engine::Routine MOX_PlayerProcessing::IeGuideLine() {
  while (activeArrow) {
    const glm::vec3 p = (playerTrans ? playerTrans : transform())->position();
    // Just the near end follows the player; its height and the far end stay as SetTutorial set
    // them.
    arrowPoints[0] = {p.x, arrowPoints[0].y, p.z};
    DrawGuideLine();
    co_await Engine::NextFrame{};
  }
  // Clearing activeArrow is enough to end the guide: the loop stops, and the routine hides the
  // line and drops its own handle.
  Show(arrowTut, false);
  guideLine_ = {};
}

void MOX_PlayerProcessing::SetCarpet(bool isUse) {
  isCarpet = isUse;
  if (MOX_CanvasManager* hud = MOX_CanvasManager::Instance()) {
    Show(hud->jumpBtn, !isUse);
    Show(hud->moveCarpetGroup, isUse);
  }
  if (skinPlayer) skinPlayer->SetUseCarpet(isUse);
  // The HUD, the skin and the mover are switched together, so that the flight buttons are shown
  // while the mover is in flight mode.
  if (playerMove) playerMove->RunBooster(isUse);
}

void MOX_PlayerProcessing::OnTriggerEnter(Engine::Collider* other) {
  if (other) CheckDeadzone(other->gameObject());
}

void MOX_PlayerProcessing::OnCollisionEnter(const Engine::Collision& c) { CheckDeadzone(c.gameObject()); }

void MOX_PlayerProcessing::CheckDeadzone(Engine::GameObject* other) {
  // Triggers and collisions both arrive here and may repeat, so contacts are ignored while a death
  // or an open offer is being handled.
  if (!other || !other->CompareTag(kDeadzoneTag) || isDelayDead || isReviveOffer) return;
  MOX_CanvasManager* hud = MOX_CanvasManager::Instance();
  MOX_RevivePopup* popup = hud ? hud->revivePopup : nullptr;
  // The object's name decides the kind of death: one starting with a capital B offers a revive,
  // provided advertisements are on and the popup exists. Any other deadzone, or a missing
  // condition, kills at once.
  if (!other->name().empty() && other->name()[0] == 'B' && AdsOn() && popup) {
    isReviveOffer = true;
    SetPlayerAbleToMove(false);
    if (Engine::CharacterController* cc = PlayerCapsule()) cc->SetEnabled(false);
    SetBodyAlive(false);
    Engine::Weak<MOX_PlayerProcessing> self(this);
    popup->AddActionNo([self] {
      if (MOX_PlayerProcessing* p = self.Get()) p->DeclineRevive();
    });
    popup->AddActionYes([self] {
      if (MOX_PlayerProcessing* p = self.Get()) p->Revive();
    });
    popup->OpenPopup();
    return;
  }
  Die();
}

void MOX_PlayerProcessing::SetBodyAlive(bool alive) {
  // If the pivot is the player's own transform it is left on, since switching it off would disable
  // the object that runs the death routine.
  if (playerRotation && playerRotation != transform()) playerRotation->gameObject()->SetActive(alive);
}

void MOX_PlayerProcessing::Die() {
  if (isDelayDead) return;
  isDelayDead = true;
  // The offer is closed as the death begins, so a late answer from the popup finds it gone and
  // does nothing.
  isReviveOffer = false;
  StartCoroutine(IeDeath());
}

void MOX_PlayerProcessing::DeclineRevive() {
  if (!isReviveOffer) return;
  Die();
}

void MOX_PlayerProcessing::Revive() {
  // Answers count while an offer is open, so a second click or one after a death has no effect.
  if (!isReviveOffer) return;
  isReviveOffer = false;
  FreeBoss();
  SetBodyAlive(true);
  SetPlayerAbleToMove(true);
  if (Engine::CharacterController* cc = PlayerCapsule()) cc->SetEnabled(true);
  if (skinPlayer) skinPlayer->CheckUseItem();
  // A carry survives a revive, unlike a death, so its animation layer is set again once the body
  // has been switched back on.
  if (isGet) SetCarryLayer(true);
}

Engine::Routine MOX_PlayerProcessing::IeDeath() {
  SetPlayerAbleToMove(false);
  if (Engine::CharacterController* cc = PlayerCapsule()) cc->SetEnabled(false);
  SetBodyAlive(false);
  Show(effectDeath, true);
  // The carried brainrot goes back before the wait, so it is available again while the player is
  // still down.
  if (isGet) CancelBrainrotClickDrop();
  co_await Engine::WaitForSeconds{kDeathDelay};
  if (MOX_MapController* map = MOX_MapController::Ins; map && map->posTeleBase)
    StartCoroutine(Ie_Teleport(map->posTeleBase->position(), map->baseRotateY, true));
  else
    Engine::Log::Error("player: no base to come back to after a death");
  // These steps also run when no base was found, so the player gets body and control back in
  // either case.
  SetPlayerAbleToMove(true);
  if (Engine::CharacterController* cc = PlayerCapsule()) cc->SetEnabled(true);
  SetBodyAlive(true);
  Show(effectDeath, false);
  // Cleared after the delay, so that touching the deadzone while down does not start a second
  // death.
  isDelayDead = false;
  if (skinPlayer) skinPlayer->CheckUseItem();
}

/*
 * Runs the lock of a closed head, from its set-up to the moment it opens. Setup fills in the
 * price, advertisement count and stored state, while Start connects the two signs and the in-game
 * events. Payment goes through ClickUnlock; the advertisement sign and a matching zone event both
 * go through ClickUnlockAd. Either route ends in Open, which applies the open look and then has
 * the head stored. The isUnlock flag is shared by all of them and turns late clicks, events and
 * advertisement results into no-ops.
 */
#include "GamePlay/MOX_UnlockMiniZone.h"

#include <fmt/format.h>

#include "Ads/Scripts/AdManager.h"
#include "Engine/Core/Log.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/UI/WorldText.h"
#include "Event/EventRegister.h"
#include "Event/InGame/MOX_TeleportZone.h"
#include "Event/MOX_UIEvent.h"
#include "Event/UI/MOX_MoneyUI.h"
#include "GamePlay/MOX_AudioManagerGame.h"
#include "GamePlay/MOX_MapController.h"
#include "Input/MOX_Interactive.h"
#include "LogEvent/Scripts/LogEventManager.h"
#include "Player/MOX_PlayerProcessing.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"
#include "SupportChange/MOX_ConstName.h"
#include "SupportChange/MOX_SavePref.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/Tutorials/MOX_ITutorial.h"
#include "UI/Tutorials/MOX_TutorialManager.h"

namespace {

constexpr int kEntryZoneDelay = 16;

bool AdsOn() { return AdManager::Ins && !AdManager::Ins->IsOffAds(); }

void Show(Engine::GameObject* o, bool on) {
  if (o) o->SetActive(on);
}

void LogUnlock(const std::vector<Engine::Analytics::Param>& params) {
  if (LogEventManager::Ins) LogEventManager::Ins->LogAnalyticsEvent("unlock_head_enter", params);
}

}  // namespace

void MOX_UnlockMiniZone::Start() {
  EventRegister::RZEventStartListening<MOX_InGameEvent>(this);
  // The sign actions hold a weak handle, so a click that arrives after this lock is destroyed does
  // nothing.
  Engine::Weak<MOX_UnlockMiniZone> self(this);
  if (unlockInteractive)
    unlockInteractive->SetAction([self] {
      if (MOX_UnlockMiniZone* z = self.Get()) z->ClickUnlock();
    });
  if (unlockAdInteractive) {
    unlockAdInteractive->SetAction([self] {
      if (MOX_UnlockMiniZone* z = self.Get()) z->ClickUnlockAd();
    });
    unlockAdInteractive->gameObject()->SetActive(AdsOn());
  }
  float delay = 0.f;
  // With no configured value, timeDelay keeps its default of 0.5.
  if (RemoteConfigManager::TryGetFloat(kEntryZoneDelay, delay)) timeDelay = delay;
}

// Opening only deactivates the object, so the registration lasts until destruction; ClickUnlockAd
// ignores events that arrive after opening.
void MOX_UnlockMiniZone::OnDestroy() { EventRegister::RZEventStopListening<MOX_InGameEvent>(this); }

void MOX_UnlockMiniZone::OnDisable() {
  // Opened (or hidden) with the player inside: the ring it asked for stops with it.
  OnPlayerExit();
}

void MOX_UnlockMiniZone::Setup(int32_t id_, int64_t moneyRequire, int32_t numAdNeed_, bool unlock) {
  id = id_;
  moneyRequireUnlock = moneyRequire;
  numAdNeed = numAdNeed_;
  numAdCur = 0;
  if (moneyRequireText) moneyRequireText->SetText(MOX_ConstName::NumberToWords(moneyRequireUnlock));
  ShowAdCount();
  SetUnlock(unlock);
  // The hands point at the first head until the unlock-head hint is finished.
  if (id == 1) {
    // Existing() is used so that asking about the hint never creates a tutorial manager.
    const MOX_TutorialManager* tut = MOX_TutorialManager::Existing();
    const bool hint = tut && !tut->isShowTutUnlockHead && !MOX_SavePref::GetShowTutUnlockHead();
    for (Engine::GameObject* hand : handTuts) Show(hand, hint && !unlock);
  }
}

bool MOX_UnlockMiniZone::IsShowingTutUnlockHead() {
  const MOX_TutorialManager* tut = MOX_TutorialManager::Existing();
  return tut && tut->IsShowingTutUnlockHead();
}

void MOX_UnlockMiniZone::ShowAdCount() {
  if (adRequireText) adRequireText->SetText(fmt::format("({0}/{1})", numAdCur, numAdNeed));
}

void MOX_UnlockMiniZone::SetUnlock(bool unlock) {
  // A true result means a manager exists, so Existing() needs no null test here.
  if (unlock && IsShowingTutUnlockHead()) MOX_TutorialManager::Existing()->listTutUnlockHead[0]->CompleteTutorials();
  isUnlock = unlock;
  if (teleportZone) teleportZone->gameObject()->SetActive(unlock);
  Show(lockEnterObject, !unlock);
  if (enterZoneMesh) {
    const auto& look = enterZoneMats[unlock ? 0 : 1];
    if (look) enterZoneMesh->SetSharedMaterial(look);
  }
  // Deactivation comes last because it leads to OnDisable, which ends a ring still running for the
  // player.
  gameObject()->SetActive(!unlock);
}

void MOX_UnlockMiniZone::Open() {
  SetUnlock(true);
  // Without a map controller the head still opens, but nothing is stored.
  if (MOX_MapController::Ins) MOX_MapController::Ins->SetUnlockMiniZone(id);
  else Engine::Log::Errorf("mini zone lock {}: no map controller to store the head as open", id);
}

void MOX_UnlockMiniZone::ClickUnlock() {
  if (isUnlock) return;
  MOX_MoneyUI* wallet = MOX_CanvasManager::Instance()->moneyUI;
  // A missing wallet counts as 0 money, so any positive price is refused.
  const int64_t money = wallet ? wallet->moneyCur : 0;
  if (money < moneyRequireUnlock) {
    MOX_UIEvent::ShowNotifyText("钱不够", MOX_TextNotifyType::NotEnoughMoney, MOX_NotifyEffectType::ScaleLoop, 3.f,
                                glm::vec4(1.f, 0.f, 0.f, 1.f));
    return;
  }
  // Money is taken only after the check: with a price of 500, a balance of 800 pays 500, while 300
  // has already returned above.
  MOX_UIEvent::AddMoney(-moneyRequireUnlock, false);
  Open();
  LogUnlock({{"id", std::to_string(id)}, {"type", "Use Money"}});
}

void MOX_UnlockMiniZone::ClickUnlockAd() {
  if (isUnlock) return;
  if (!AdManager::Ins) {
    MOX_CanvasManager::Instance()->ShowRwFail();
    return;
  }
  Engine::Weak<MOX_UnlockMiniZone> self(this);
  AdManager::Ins->ShowRewardedVideo("unlock_head_enter", [self](bool ok) {
    if (!ok) {
      MOX_CanvasManager::Instance()->ShowRwFail();
      return;
    }
    MOX_UnlockMiniZone* z = self.Get();
    // The result arrives later, when the lock may be destroyed or already opened with money; such
    // an advertisement is not counted.
    if (!z || z->isUnlock) return;
    z->numAdCur += 1;
    z->ShowAdCount();
    MOX_AudioManagerGame::ResetIfPresent();
    const std::string progress = fmt::format("({0}/{1})", z->numAdCur, z->numAdNeed);
    LogUnlock({{"id", std::to_string(z->id)}, {"type", "Use Ad"}, {"process", progress}});
    // With numAdNeed 3, the first two advertisements show (1/3) and (2/3), and the third opens the
    // head.
    if (z->numAdCur >= z->numAdNeed) z->Open();
  });
}

void MOX_UnlockMiniZone::OnRZEvent(const MOX_InGameEvent& e) {
  // The id test picks out the lock the event is meant for.
  if (e.EventType == MOX_InGameEventType::InUnlockHeadEnterZone && e.E_IdListener == id) ClickUnlockAd();
}

void MOX_UnlockMiniZone::OnTriggerEnter(Engine::Collider* other) {
  if (other && other->gameObject()->CompareTag(MOX_PlayerProcessing::kPlayerTag)) OnPlayerEnter();
}

void MOX_UnlockMiniZone::OnTriggerExit(Engine::Collider* other) {
  if (other && other->gameObject()->CompareTag(MOX_PlayerProcessing::kPlayerTag)) OnPlayerExit();
}

void MOX_UnlockMiniZone::OnPlayerEnter() {
  // While the hint leads the player here to pay, standing on the lock starts no advertisement.
  if (isContact || isUnlock || IsShowingTutUnlockHead()) return;
  // Stays set until the player leaves, so a repeated enter asks for no second ring.
  isContact = true;
  MOX_InGameEvent::ShowLoading(MOX_ZoneType::UnlockHeadEnterZone, timeDelay, id);
}

void MOX_UnlockMiniZone::OnPlayerExit() {
  // OnDisable also calls this with nobody inside; the test keeps OffLoading paired with an earlier
  // ShowLoading.
  if (!isContact) return;
  isContact = false;
  MOX_InGameEvent::OffLoading(MOX_ZoneType::UnlockHeadEnterZone, id);
}

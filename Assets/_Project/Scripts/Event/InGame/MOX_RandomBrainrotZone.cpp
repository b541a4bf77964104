/*
 * Runs a circle's offer as a chain of routines. Start reads the settings and launches Ie_Start,
 * which waits for the map data and starts the cycle; the cycle draws an offer, starts a separate
 * countdown for the label and sleeps until the offer's time is over. Interactions count
 * advertisements against the offer, and a filled count hands the brainrot over and restarts the
 * cycle. brainrotData ties these together: each draw replaces it, and while it is null
 * interactions do nothing. New cycles go through RestartCycle, which stops the old one first.
 */
#include "Event/InGame/MOX_RandomBrainrotZone.h"

#include <charconv>

#include "Ads/Scripts/AdManager.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Physics/Collider.h"
#include "Engine/UI/WorldText.h"
#include "Event/MOX_InGameEvent.h"
#include "Event/MOX_ZoneListenerManager.h"
#include "GamePlay/MOX_AudioManagerGame.h"
#include "GamePlay/MOX_GameController.h"
#include "GamePlay/MOX_GiveBrainrot.h"
#include "GamePlay/MOX_MapController.h"
#include "GamePlay/MOX_PoolManager.h"
#include "Input/MOX_Interactive.h"
#include "LogEvent/Scripts/LogEventManager.h"
#include "Player/MOX_PlayerProcessing.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"
#include "SupportChange/MOX_ConstName.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/Popup/MOX_NewCelestialPopup.h"

namespace {

constexpr int kEntryAdsPerRank = 10;
constexpr int kEntryZoneDelay = 16;
constexpr int kEntryOfferSeconds = 22;
constexpr int kEntryCelestialChance = 33;

void Write(Engine::UI::WorldText* t, const std::string& text) {
  if (t) t->SetText(text);
}

// Splits on '|' and keeps just the fields that are an integer from end to end, so "3|x|5" gives
// {3, 5} and an empty text gives an empty list. At the last field find returns npos, which min
// turns into the text's length; from then passes that length and the loop ends.
std::vector<int32_t> IntFields(const std::string& text) {
  std::vector<int32_t> out;
  size_t from = 0;
  while (from <= text.size()) {
    const size_t at = std::min(text.find('|', from), text.size());
    int32_t v = 0;
    const char* b = text.data() + from;
    const char* e = text.data() + at;
    auto [ptr, ec] = std::from_chars(b, e, v);
    if (b != e && ec == std::errc() && ptr == e) out.push_back(v);
    from = at + 1;
  }
  return out;
}

int32_t RankOf(int64_t baseProductivity) {
  return MOX_GameController::Ins ? MOX_GameController::Ins->GetIndexRank(baseProductivity) : 0;
}

}  // namespace

void MOX_RandomBrainrotZone::Start() {
  // The sign holds a weak reference, so an action that fires after the circle is destroyed finds
  // nothing and returns.
  Engine::Weak<MOX_RandomBrainrotZone> self(this);
  if (interactive)
    interactive->SetAction([self] {
      if (MOX_RandomBrainrotZone* z = self.Get()) z->ActionInteract();
    });
  if (AdManager::Ins && AdManager::Ins->IsOffAds()) {
    gameObject()->SetActive(false);
    return;
  }
  if (RemoteConfigManager::Ins && RemoteConfigManager::Ins->IsFetchComplete()) {
    RemoteConfigManager::TryGetFloat(kEntryZoneDelay, timeDelayLoading);
    RemoteConfigManager::TryGetInt(kEntryOfferSeconds, timeReduce);
    std::string text;
    if (RemoteConfigManager::TryGetString(kEntryAdsPerRank, text)) dataAdStealBrainrot = IntFields(text);
    RemoteConfigManager::TryGetFloat(kEntryCelestialChance, ratioSpawnCelestial);
  }
  // The cycle sleeps for timeReduce seconds, so a value of 0 or less would replace each offer as
  // soon as it was drawn.
  if (timeReduce < 1) {
    Engine::Log::Errorf("spawn circle {}: an offer of {} s cannot be shown; 120 s instead", name(), timeReduce);
    timeReduce = 120;
  }
  StartCoroutine(Ie_Start());
}

Engine::Routine MOX_RandomBrainrotZone::Ie_Start() {
  // Draws need the rank lists, so the routine holds until the loading screen is gone and the map
  // controller reports its data loaded. A HUD without a Loading object counts as loaded.
  co_await Engine::WaitUntil{[] {
    MOX_CanvasManager* hud = MOX_CanvasManager::Existing();
    return hud && (!hud->Loading || !hud->Loading->activeSelf()) && MOX_MapController::Ins &&
           MOX_MapController::Ins->isLoadDataByType;
  }};
  dataBrainrotByType = MOX_MapController::Ins->dataBrainrotByType;
  // A cycle that the celestial popup started during the wait is left running with its offer.
  if (!Engine::RoutineScheduler::IsRunning(cycle_)) RestartCycle(false);
}

void MOX_RandomBrainrotZone::RestartCycle(bool isFirstCelestial) {
  StopCycle();
  cycle_ = StartCoroutine(Ie_SpawnRandomBrainrotCircle(isFirstCelestial));
}

// Both routines have to stop together: a leftover countdown would go on writing the old offer's
// seconds over the new ones.
void MOX_RandomBrainrotZone::StopCycle() {
  if (Engine::RoutineScheduler::IsRunning(cycle_)) StopCoroutine(cycle_);
  if (Engine::RoutineScheduler::IsRunning(countdown_)) StopCoroutine(countdown_);
}

Engine::Routine MOX_RandomBrainrotZone::Ie_SpawnRandomBrainrotCircle(bool isFirstCelestial) {
  // The forced celestial draw applies to the first pass; later passes go back to chance.
  bool first = isFirstCelestial;
  for (;;) {
    GetAndSetRandomDataBrainrot(first);
    first = false;
    ShowTime(timeReduce);
    // The countdown and the sleep below are separate waits that need not end in the same frame, so
    // the old countdown is stopped before a new one writes to the same label.
    if (Engine::RoutineScheduler::IsRunning(countdown_)) StopCoroutine(countdown_);
    countdown_ = StartCoroutine(Ie_ReduceTime(timeReduce));
    co_await Engine::WaitForSeconds{static_cast<double>(timeReduce)};
    ResetAll();
  }
}

// Writes the label after each second, from time - 1 down to 0; the cycle has already shown the
// full time.
Engine::Routine MOX_RandomBrainrotZone::Ie_ReduceTime(int32_t time) {
  int32_t t = time;
  while (t > 0) {
    co_await Engine::WaitForSeconds{1.0};
    --t;
    ShowTime(t);
  }
}

void MOX_RandomBrainrotZone::ShowTime(int32_t t) {
  timeLeft = t;
  Write(timeReduceText, MOX_ConstName::ChangeIntToTime(t, false));
}

// A listed 0 is kept and makes the offer free. With {1, 1, 2, 2, 3} rank 4 needs 3, while rank 6
// is past the end and asks for 1.
int32_t MOX_RandomBrainrotZone::AdsFor(int32_t rank) {
  if (rank >= 0 && static_cast<size_t>(rank) < dataAdStealBrainrot.size()) {
    const int32_t n = dataAdStealBrainrot[rank];
    if (n >= 0) return n;
    Engine::Log::Errorf("spawn circle {}: {} advertisements listed for rank {}; one advertisement asked", name(), n, rank);
    return 1;
  }
  Engine::Log::Errorf("spawn circle {}: no advertisement count for rank {} ({} listed); one advertisement asked",
                      name(), rank, dataAdStealBrainrot.size());
  return 1;
}

void MOX_RandomBrainrotZone::GetAndSetRandomDataBrainrot(bool isFirstCelestial) {
  ResetAll();
  brainrotData = nullptr;
  ++offersDrawn;
  // A forced draw takes no random value here. Otherwise, with a ratio of 0.1, a value of 0.05 is
  // celestial and 0.3 is not.
  const bool celestial = isFirstCelestial || (isUseCelestial && Engine::Random::Value() < ratioSpawnCelestial);
  std::shared_ptr<MOX_BrainrotData> picked;
  if (celestial && !dataCelestialTypeTemp.empty()) {
    picked = dataCelestialTypeTemp[Engine::Random::Index(static_cast<int32_t>(dataCelestialTypeTemp.size()))];
    // The pooled list mixes ranks, so the rank that decides the advertisement count is worked out
    // again from the yield.
    if (picked) idxRank = RankOf(picked->baseProductivity);
  } else {
    if (celestial) Engine::Log::Errorf("spawn circle {}: no celestial brainrot to offer; a regular draw instead", name());
    // The upper bound is exclusive: Range(3, 7) gives 3 to 6.
    idxRank = Engine::Random::Range(kFirstRank, kLastRank + 1);
    dataTypeTemp = dataBrainrotByType.GetListRank(idxRank);
    if (!dataTypeTemp.empty()) picked = dataTypeTemp[Engine::Random::Index(static_cast<int32_t>(dataTypeTemp.size()))];
  }
  // An empty rank list or a null entry ends here. brainrotData stays null, so the sign does
  // nothing until the cycle's next pass.
  if (!picked) {
    Engine::Log::Errorf("spawn circle {}: no brainrot of rank {} to offer; nothing until the next draw", name(), idxRank);
    numAdNeed = numAdCur = 0;
    Write(nameBrainrot, "");
    Write(productivityText, "");
    Write(interactiveText, "");
    return;
  }
  // The circle shows its own copy; the player gets another one of their own.
  brainrotData = std::make_shared<MOX_BrainrotData>(*picked);
  numAdNeed = AdsFor(idxRank);
  Write(nameBrainrot, brainrotData->nameBrainrot);
  Write(productivityText, MOX_ConstName::NumberToWords(brainrotData->baseProductivity) + "/s");
  if (MOX_PoolManager* pool = MOX_PoolManager::Ins) {
    // Hangs a pooled object at its anchor and notes its own scale in keep before enlarging it.
    // ResetAll needs that scale: an object returned at 3.5 times its size would show at 12.25
    // times on its next use here.
    auto hang = [](Engine::GameObject* g, Engine::Transform* under, glm::vec3& keep) {
      if (!g) return;
      Engine::Transform* t = g->transform();
      if (under) t->SetParent(under, false);
      t->SetLocalPosition(glm::vec3(0.f));
      t->SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
      keep = t->localScale();
      t->SetLocalScale(keep * kModelScale);
    };
    model = pool->GetModelBrainrot(brainrotData->idBrainrot);
    hang(model, posSpawnBrainrot ? posSpawnBrainrot : transform(), modelScale_);
    // A plain brainrot (variant 0) has no variant effect to show.
    if (brainrotData->typeVariant > 0) {
      // Effects are indexed from 0 and variants from 1, so variant 1 takes effect 0.
      effect = pool->GetEffectVariant(brainrotData->typeVariant - 1);
      hang(effect, posEffect ? posEffect : transform(), effectScale_);
    }
  }
  numAdCur = 0;
  ShowAdCount();
}

void MOX_RandomBrainrotZone::ShowAdCount() {
  Write(interactiveText, numAdNeed == 0 ? std::string("Get") : MOX_GiveBrainrot::AdProgress(numAdCur, numAdNeed));
}

// Restores each scale before the pool gets the object back, and clears both pointers so that a
// second call in a row does nothing. Draw, timeout and hand-over all pass through here.
void MOX_RandomBrainrotZone::ResetAll() {
  MOX_PoolManager* pool = MOX_PoolManager::Ins;
  if (model) {
    model->transform()->SetLocalScale(modelScale_);
    if (pool) pool->OnTurnOffModelBrainrot(model);
    model = nullptr;
  }
  if (effect) {
    effect->transform()->SetLocalScale(effectScale_);
    if (pool) pool->OnTurnOffEffect(effect);
    effect = nullptr;
  }
}

void MOX_RandomBrainrotZone::ActionInteract() {
  if (!brainrotData) return;
  if (numAdNeed == 0) {
    GetBrainrot();
    return;
  }
  if (!AdManager::Ins) {
    MOX_CanvasManager::Instance()->ShowRwFail();
    return;
  }
  Engine::Weak<MOX_RandomBrainrotZone> self(this);
  // Holding the shared pointer keeps the asked copy alive, so a later offer cannot reuse its
  // address. As each draw makes a new copy, comparing pointers tells two offers apart even when
  // both show the same brainrot.
  std::shared_ptr<MOX_BrainrotData> asked = brainrotData;
  AdManager::Ins->ShowRewardedVideo("Gift_brainrot_map", [self, asked](bool ok) {
    if (!ok) {
      MOX_CanvasManager::Instance()->ShowRwFail();
      return;
    }
    MOX_RandomBrainrotZone* z = self.Get();
    // The offer may have been replaced while the advertisement ran: the watch counts for nothing.
    if (!z || z->brainrotData != asked) return;
    z->numAdCur += 1;
    z->ShowAdCount();
    const std::string progress = MOX_GiveBrainrot::AdProgress(z->numAdCur, z->numAdNeed);
    if (LogEventManager::Ins)
      LogEventManager::Ins->LogAnalyticsEvent("ad_gift_brainrot_map",
                                              {{"brainrot_process", asked->nameBrainrot + "_" + progress},
                                               {"brainrot", asked->nameBrainrot},
                                               {"process", progress}});
    MOX_AudioManagerGame::ResetIfPresent();
    // With a need of 2 the first watch leaves the offer standing and the second hands it over.
    // This comes last because GetBrainrot clears the offer and begins another.
    if (z->numAdCur >= z->numAdNeed) z->GetBrainrot();
  });
}

void MOX_RandomBrainrotZone::GetBrainrot() {
  if (!brainrotData) return;
  // The player is served while the offer and idxRank still belong together; the restarted cycle
  // draws over both.
  MOX_GiveBrainrot::ToPlayer(*brainrotData, idxRank, "spawn circle " + name());
  ResetAll();
  brainrotData = nullptr;
  RestartCycle(false);
}

void MOX_RandomBrainrotZone::UpdateDataBrainrotByType(const MOX_DataBrainrotByType& data,
                                                      const MOX_DataBrainrotByType& dataCelestial) {
  dataBrainrotByType = data;
  dataBrainrotCelestialByType = dataCelestial;
  // Pools the lists from common to secret into one, so a celestial draw is uniform over brainrots,
  // not over ranks: with three common and one secret, each has a chance of 1/4.
  for (const auto* list : {&dataCelestial.common, &dataCelestial.uncommon, &dataCelestial.rare, &dataCelestial.epic,
                           &dataCelestial.lengendary, &dataCelestial.mythic, &dataCelestial.secret})
    dataCelestialTypeTemp.insert(dataCelestialTypeTemp.end(), list->begin(), list->end());
  isUseCelestial = true;
}

void MOX_RandomBrainrotZone::SetNewBrainrotCelestial() {
  if (!gameObject()->activeInHierarchy()) return;
  StartCoroutine(Ie_WaitCelestialPopup());
}

Engine::Routine MOX_RandomBrainrotZone::Ie_WaitCelestialPopup() {
  auto popup = [] {
    MOX_CanvasManager* hud = MOX_CanvasManager::Existing();
    return hud ? hud->newCelestialPopup : nullptr;
  };
  // Two waits are needed: the popup may not be open yet, and waiting only for it to be closed
  // would then end at once.
  co_await Engine::WaitUntil{[popup] {
    MOX_NewCelestialPopup* p = popup();
    return p && p->IsFrameShown();
  }};
  co_await Engine::WaitUntil{[popup] {
    MOX_NewCelestialPopup* p = popup();
    return !p || !p->IsFrameShown();
  }};
  ResetAll();
  // Cuts the running offer short, and with it the advertisements counted toward it.
  RestartCycle(true);
}

void MOX_RandomBrainrotZone::OnTriggerEnter(Engine::Collider* other) {
  if (other && other->gameObject()->CompareTag(MOX_PlayerProcessing::kPlayerTag)) OnPlayerEnter();
}

void MOX_RandomBrainrotZone::OnTriggerExit(Engine::Collider* other) {
  if (other && other->gameObject()->CompareTag(MOX_PlayerProcessing::kPlayerTag)) OnPlayerExit();
}

void MOX_RandomBrainrotZone::OnPlayerEnter() {
  if (isContact) return;
  isContact = true;
  // Registration happens once, at the first entry; the id is kept and sent with later ring
  // requests to tell this circle from others.
  if (idListener == -1) {
    if (!MOX_ZoneListenerManager::Ins) {
      Engine::Log::Errorf("spawn circle {}: no zone listener in the scene", name());
      return;
    }
    idListener = MOX_ZoneListenerManager::Register(MOX_ZoneListenerManager::Ins->randomBrainrotZones, this);
  }
  MOX_InGameEvent::ShowLoading(MOX_ZoneType::GiftBrainrot, timeDelayLoading, idListener);
}

void MOX_RandomBrainrotZone::OnPlayerExit() {
  if (!isContact) return;
  isContact = false;
  MOX_InGameEvent::OffLoading(MOX_ZoneType::GiftBrainrot, idListener);
}

/*
 * Runs a stand that rolls a random brainrot for the player, either free or after a number of
 * rewarded videos. SetRatioLuckyBlock supplies the rank weights and the price. A tap on the sign
 * or the stand's zone event leads to ClickShowAd, which starts the roll or shows a video. The roll
 * coroutine picks the result first, then spins pictures that have no influence on it, and finally
 * reveals and gives the result. isRolling blocks a second start throughout, and shown_ lists the
 * pooled models currently borrowed, with the scales to restore.
 */
#include "Event/InGame/MOX_LuckyBlockZone.h"

#include <charconv>

#include <fmt/format.h>

#include "Ads/Scripts/AdManager.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Tween/Ease.h"
#include "Engine/Tween/Tween.h"
#include "Engine/UI/WorldText.h"
#include "Event/EventRegister.h"
#include "GamePlay/MOX_AudioManagerGame.h"
#include "GamePlay/MOX_GiveBrainrot.h"
#include "GamePlay/MOX_MapController.h"
#include "GamePlay/MOX_PoolManager.h"
#include "Input/MOX_Interactive.h"
#include "LogEvent/Scripts/LogEventManager.h"
#include "Player/MOX_PlayerProcessing.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"

namespace {

constexpr int kEntryZoneDelay = 16;
constexpr const char* kRankLabels[MOX_LuckyBlockZone::kRanks] = {"普通: {0}%", "罕见: {0}%", "稀有: {0}%", "史诗: {0}%",
                                                                 "传奇: {0}%", "神话: {0}%", "神秘: {0}%"};
constexpr double kRevealSeconds = 1.0;
constexpr double kRevealHoldSeconds = 3.0;  // from the start of the reveal

// A missing ad manager does not count as ads being off, which is why ClickShowAd tests for it
// separately.
bool AdsOff() { return AdManager::Ins && AdManager::Ins->IsOffAds(); }

void Write(Engine::UI::WorldText* t, const std::string& text) {
  if (t) t->SetText(text);
}

}  // namespace

void MOX_LuckyBlockZone::Start() {
  EventRegister::RZEventStartListening<MOX_InGameEvent>(this);
  // With ads off the stand hides itself and returns before the sign gets its action.
  if (AdsOff()) {
    gameObject()->SetActive(false);
    return;
  }
  // If the configuration has not been fetched by now, timeDelay keeps its current value.
  if (RemoteConfigManager::Ins && RemoteConfigManager::Ins->IsFetchComplete())
    RemoteConfigManager::TryGetFloat(kEntryZoneDelay, timeDelay);
  if (adInteractive) {
    Engine::Weak<MOX_LuckyBlockZone> self(this);
    adInteractive->SetAction([self] {
      if (MOX_LuckyBlockZone* z = self.Get()) z->ClickShowAd();
    });
  }
}

void MOX_LuckyBlockZone::OnDestroy() {
  EventRegister::RZEventStopListening<MOX_InGameEvent>(this);
  // A roll cut short gives its models back.
  MOX_PoolManager* pool = MOX_PoolManager::Ins;
  for (const Shown& s : shown_) {
    s.model->transform()->SetLocalScale(s.scale);
    if (pool) pool->OnTurnOffModelBrainrot(s.model);
  }
  shown_.clear();
}

// Parses weights joined by "|", lowest rank first: "60|25|10" gives 60, 25 and 10 for ranks 0 to
// 2. A piece counts only if all of it is an integer that fits 32 bits, so "5x" is dropped.
// numAdCur is left alone, so videos already watched still count after a new setup.
void MOX_LuckyBlockZone::SetRatioLuckyBlock(int32_t id_, const std::string& ratioStr, int32_t numAd) {
  id = id_;
  ratioLuckyBlock.clear();
  size_t from = 0;
  // The <= lets the last piece be read even when it is empty; from then becomes size + 1 and the
  // loop ends.
  while (from <= ratioStr.size()) {
    const size_t at = std::min(ratioStr.find('|', from), ratioStr.size());
    int32_t v = 0;
    const char* b = ratioStr.data() + from;
    const char* e = ratioStr.data() + at;
    auto [ptr, ec] = std::from_chars(b, e, v);
    if (b != e && ec == std::errc() && ptr == e) ratioLuckyBlock.push_back(v);
    from = at + 1;
  }
  if (static_cast<int32_t>(ratioLuckyBlock.size()) != kRanks)
    Engine::Log::Errorf("lucky-block stand {}: {} weights in \"{}\" for {} ranks; a missing rank weighs 0", id,
                        ratioLuckyBlock.size(), ratioStr, kRanks);
  // A negative count is turned into one video, because 0 would make the stand free.
  if (numAd < 0) {
    Engine::Log::Errorf("lucky-block stand {}: {} advertisements asked; one advertisement instead", id, numAd);
    numAd = 1;
  }
  if (numAd == 0 || AdsOff()) {
    numAdNeed = 0;
    isOpenFree = true;
  } else {
    numAdNeed = numAd;
    isOpenFree = false;
  }
  if (adIcon) adIcon->SetActive(!isOpenFree);
  ShowCounter();
  ShowRatios();
  isSetUp = true;
}

void MOX_LuckyBlockZone::ShowCounter() {
  Write(adInteractText, isOpenFree ? std::string("Open") : MOX_GiveBrainrot::AdProgress(numAdCur, numAdNeed));
}

void MOX_LuckyBlockZone::ShowRatios() {
  for (int32_t i = 0; i < kRanks; ++i) {
    // Ranks beyond the parsed list are shown as 0%. The weight is printed as given, without
    // scaling to a total of 100.
    const int32_t w = i < static_cast<int32_t>(ratioLuckyBlock.size()) ? ratioLuckyBlock[i] : 0;
    Write(ratioText[i], fmt::format(fmt::runtime(kRankLabels[i]), w));
  }
}

// Walks from the highest rank down, adding weight / 100 until the sum reaches r. With weights
// 60|25|10|5, r = 0.12 passes rank 3 (sum 0.05) and stops at rank 2 (sum 0.15). If the weights
// total less than 100, a draw above their sum falls to rank 0.
int32_t MOX_LuckyBlockZone::GetRankByRatio(float r) const {
  float sum = 0.f;
  for (int32_t i = static_cast<int32_t>(ratioLuckyBlock.size()) - 1; i >= 0; --i) {
    // A rank weighted 0 (or less) is never drawn, not even by a draw of exactly 0.
    if (ratioLuckyBlock[i] <= 0) continue;
    sum += static_cast<float>(ratioLuckyBlock[i]) / 100.f;
    if (r <= sum) return i;
  }
  return 0;
}

// Returns null for an empty rank; the roll relies on this to move on to another rank.
std::shared_ptr<MOX_BrainrotData> MOX_LuckyBlockZone::GetRandomData(const MOX_DataBrainrotByType& data, int32_t rank) {
  const auto& list = data.GetListRank(rank);
  if (list.empty()) return nullptr;
  return list[Engine::Random::Index(static_cast<int32_t>(list.size()))];
}

void MOX_LuckyBlockZone::ClickShowAd() {
  if (isRolling) return;
  if (isOpenFree || !AdManager::Ins || AdsOff()) {
    StartRoll();
    return;
  }
  Engine::Weak<MOX_LuckyBlockZone> self(this);
  // The video ends some time later, so the callback checks again that the stand exists and that no
  // roll has begun. An unsuccessful video adds nothing to the count.
  AdManager::Ins->ShowRewardedVideo("Lucky_block", [self](bool ok) {
    MOX_LuckyBlockZone* z = self.Get();
    if (!ok || !z || z->isRolling) return;
    z->numAdCur += 1;
    z->ShowCounter();
    // Taken before the counter is reset below, so the event for the last video still reports the
    // full count.
    const std::string progress = MOX_GiveBrainrot::AdProgress(z->numAdCur, z->numAdNeed);
    if (LogEventManager::Ins)
      LogEventManager::Ins->LogAnalyticsEvent("Click_Ad_LuckyBlock", {{"id_process", fmt::format("{}_{}", z->id, progress)},
                                                                      {"id", std::to_string(z->id)},
                                                                      {"process", progress}});
    MOX_AudioManagerGame::ResetIfPresent();
    // With numAdNeed 3, the first two videos only advance the counter; the third resets it to 0
    // and starts the roll.
    if (z->numAdCur >= z->numAdNeed) {
      z->numAdCur = 0;
      z->StartRoll();
      z->ShowCounter();
    }
  });
}

void MOX_LuckyBlockZone::StartRoll() {
  // Set at once: a second tap in the same frame, or the ring, starts nothing more.
  isRolling = true;
  StartCoroutine(Ie_StartRollLuckyBlock());
}

void MOX_LuckyBlockZone::ShowDecorations(bool on) {
  for (Engine::GameObject* o : objectOnOffSpin)
    if (o) o->SetActive(on);
}

// Borrows a model from the pool and hangs it on the stand at scale 0, so it stays invisible until
// a tween grows it. Its own scale is returned through the parameter and kept in shown_. Returns
// null when there is no pool or the pool has no model to give, and then scale is left unchanged.
Engine::GameObject* MOX_LuckyBlockZone::TakeModel(int32_t idBrainrot, glm::vec3& scale) {
  MOX_PoolManager* pool = MOX_PoolManager::Ins;
  Engine::GameObject* m = pool ? pool->GetModelBrainrot(idBrainrot) : nullptr;
  if (!m) return nullptr;
  Engine::Transform* t = m->transform();
  t->SetParent(PosBrainrot ? PosBrainrot : transform(), false);
  t->SetLocalPosition(glm::vec3(0.f));
  t->SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  // Has to be read before the next line zeroes it; otherwise the model would go back to the pool
  // at scale 0.
  scale = t->localScale();
  t->SetLocalScale(glm::vec3(0.f));
  shown_.push_back({m, scale});
  return m;
}

// Restores the pool's scale and gives the model back. The entry is erased on the way, so a
// repeated call for the same model finds nothing and does not return it twice.
void MOX_LuckyBlockZone::Release(Engine::GameObject* model) {
  for (auto it = shown_.begin(); it != shown_.end(); ++it) {
    if (it->model != model) continue;
    model->transform()->SetLocalScale(it->scale);
    shown_.erase(it);
    if (MOX_PoolManager::Ins) MOX_PoolManager::Ins->OnTurnOffModelBrainrot(model);
    return;
  }
}

Engine::Routine MOX_LuckyBlockZone::Ie_StartRollLuckyBlock() {
  ShowDecorations(false);
  co_await Engine::WaitUntil{[] { return MOX_MapController::Ins != nullptr; }};
  const MOX_MapController* map = MOX_MapController::Ins;
  // The lists are taken from the map only while still empty, so later rolls reuse them.
  if (listDataBrainrotCanUse.listBrainrot.empty()) listDataBrainrotCanUse = map->listDataBrainrotCanUse;
  if (dataBrainrotCanUseByType.common.empty() && dataBrainrotCanUseByType.uncommon.empty() &&
      dataBrainrotCanUseByType.rare.empty() && dataBrainrotCanUseByType.epic.empty() &&
      dataBrainrotCanUseByType.lengendary.empty() && dataBrainrotCanUseByType.mythic.empty() &&
      dataBrainrotCanUseByType.secret.empty())
    dataBrainrotCanUseByType = map->dataBrainrotByType;
  co_await Engine::NextFrame{};

  isRolling = true;
  const int32_t rank = GetRankByRatio(Engine::Random::Value());
  int32_t from = rank;
  std::shared_ptr<MOX_BrainrotData> result = GetRandomData(dataBrainrotCanUseByType, rank);
  // If the drawn rank has no brainrot, lower ranks are tried first, nearest first, then higher
  // ones. With rank 4 empty the order is 3, 2, 1, 0, 5 and up. The argument also assigns from,
  // which ends as the rank that supplied the result.
  for (int32_t lower = rank - 1; !result && lower >= 0; --lower) result = GetRandomData(dataBrainrotCanUseByType, from = lower);
  for (int32_t higher = rank + 1; !result && higher < kRanks; ++higher)
    result = GetRandomData(dataBrainrotCanUseByType, from = higher);
  // Nothing can be rolled or shown, so the stand is put back in its idle state; leaving isRolling
  // set would block it from then on.
  if (!result || listDataBrainrotCanUse.listBrainrot.empty()) {
    Engine::Log::Errorf("lucky-block stand {}: no brainrot to roll; nothing is given", id);
    isRolling = false;
    ShowDecorations(true);
    co_return;
  }
  if (from != rank) Engine::Log::Errorf("lucky-block stand {}: no brainrot of rank {}; rank {} instead", id, rank, from);

  glm::vec3 resultScale(1.f);
  // The result's model hangs at scale 0 through the whole spin and is grown only at the reveal.
  Engine::GameObject* resultModel = TakeModel(result->idBrainrot, resultScale);

  Engine::Weak<MOX_LuckyBlockZone> self(this);
  const auto& pictures = listDataBrainrotCanUse.listBrainrot;
  for (int32_t i = 0; i < kSpinSteps; ++i) {
    const auto& pick = pictures[Engine::Random::Index(static_cast<int32_t>(pictures.size()))];
    // The step time rises from 0.05 s towards 0.2 s, which slows the spin down; halfway through it
    // is 0.125 s.
    const float d = 0.05f + 0.15f * static_cast<float>(i) / static_cast<float>(kSpinSteps);
    glm::vec3 scale(1.f);
    if (Engine::GameObject* m = pick ? TakeModel(pick->idBrainrot, scale) : nullptr) {
      // Each picture grows for d and then shrinks for d, while the loop waits only d. One picture
      // is therefore shrinking as the next one grows, and each goes back to the pool from its own
      // tween callback.
      Engine::Tweens::DOScale(*m->transform(), scale, d)
          .SetEase(Engine::Ease::OutBack)
          .SetTarget(m)
          .OnComplete([m, d, self] {
            Engine::Tweens::DOScale(*m->transform(), glm::vec3(0.f), d)
                .SetEase(Engine::Ease::InBack)
                .SetTarget(m)
                .OnComplete([m, self] {
                  if (MOX_LuckyBlockZone* z = self.Get()) z->Release(m);
                });
          });
    }
    // The wait runs even when no picture could be shown, so a missing model does not shorten the
    // spin.
    co_await Engine::WaitForSeconds{d};
  }

  // The reveal: the result grows in, and once it has, the player owns it.
  revealed_ = false;
  const int32_t rankGiven = from;
  // The captures are copies: the tween holds its own reference to the result, and only a weak one
  // to the stand. The rank passed on is the one that supplied the result, not the one drawn.
  const auto give = [self, result, rankGiven] {
    MOX_LuckyBlockZone* z = self.Get();
    if (!z) return;
    z->revealed_ = true;
    z->lastRank = rankGiven;
    z->lastResult = MOX_GiveBrainrot::ToPlayer(*result, rankGiven, fmt::format("lucky-block stand {}", z->id));
    ++z->rolls;
  };
  if (resultModel) {
    Engine::Tweens::DOScale(*resultModel->transform(), resultScale, static_cast<float>(kRevealSeconds))
        .SetEase(Engine::Ease::OutBack)
        .SetTarget(resultModel)
        .OnComplete(give);
    co_await Engine::WaitForSeconds{kRevealHoldSeconds};
    if (!revealed_) give();  // the reveal's tween was cut short: the roll is still the player's
    Release(resultModel);
  } else {
    // Without a model the timing is the same: the gift after 1 s, then 2 s more to make up the 3 s
    // hold.
    co_await Engine::WaitForSeconds{kRevealSeconds};
    give();
    co_await Engine::WaitForSeconds{kRevealHoldSeconds - kRevealSeconds};
  }
  isRolling = false;
  ShowDecorations(true);
}

void MOX_LuckyBlockZone::OnRZEvent(const MOX_InGameEvent& e) {
  // The event goes to all listening stands, so the id selects this one. The id >= 0 test keeps a
  // stand with a negative id from answering an event that carries the same negative id.
  if (e.EventType == MOX_InGameEventType::InLuckyBlockZone && e.E_IdListener == id && id >= 0) ClickShowAd();
}

void MOX_LuckyBlockZone::OnTriggerEnter(Engine::Collider* other) {
  if (other && other->gameObject()->CompareTag(MOX_PlayerProcessing::kPlayerTag)) OnPlayerEnter();
}

void MOX_LuckyBlockZone::OnTriggerExit(Engine::Collider* other) {
  if (other && other->gameObject()->CompareTag(MOX_PlayerProcessing::kPlayerTag)) OnPlayerExit();
}

void MOX_LuckyBlockZone::OnPlayerEnter() {
  // Entering during a roll is ignored and leaves isContact false, so the matching exit sends no
  // OffLoading. The player has to step out and in again to start the ring after the roll.
  if (isContact || isRolling) return;
  isContact = true;
  MOX_InGameEvent::ShowLoading(MOX_ZoneType::LuckyBlockZone, timeDelay, id);
}

void MOX_LuckyBlockZone::OnPlayerExit() {
  if (!isContact) return;
  isContact = false;
  MOX_InGameEvent::OffLoading(MOX_ZoneType::LuckyBlockZone, id);
}

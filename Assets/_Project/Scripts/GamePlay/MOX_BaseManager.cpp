/*
 * Runs one base: its slots, the brainrots standing on them and the income they give. SetPlayerData
 * loads the stored slot states, then a coroutine opens slots, restores brainrots and applies the
 * rebirth multiplier; a bot's base is filled by SpawnRandomBrainrotInBotBase instead. In the
 * player's base an opened slot moves from listBasePutBrainrotLock to listBasePutBrainrotUnlock and
 * leaves a null behind, so positions in the first list remain slot numbers. The stored lists and
 * contribution_ use the same numbers.
 */
#include "GamePlay/MOX_BaseManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/UI/WorldText.h"
#include "Event/InGame/MOX_Brainrot.h"
#include "Event/UI/MOX_MoneyUI.h"
#include "GamePlay/MOX_BasePutBrainrot.h"
#include "GamePlay/MOX_MapController.h"
#include "LogEvent/Scripts/LogEventManager.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"
#include "SupportChange/MOX_SavePref.h"
#include "UI/MOX_CanvasManager.h"

namespace {
constexpr int kEntryRatioOffline = 11;
constexpr int32_t kBotSlotCount = 10;
constexpr const char* kPlayerBaseName = "你的基地";

void Show(Engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

// Builds id_type from slot and method: index 3 with "UseAd" gives "3_UseAd". Without a log manager
// nothing is sent.
void LogUnlock(int32_t index, const char* how, const char* type) {
  if (!LogEventManager::Ins) return;
  LogEventManager::Ins->LogAnalyticsEvent("Unlock_base_brainrot", {{"id_type", fmt::format("{}_{}", index, how)},
                                                                   {"id", fmt::format("{}", index)},
                                                                   {"type", std::string(type)}});
}
}  // namespace

void MOX_BaseManager::Start() {
  float ratio = 0.f;
  // The remote value is a percentage, so 50 becomes 0.5. If it cannot be read, ratioProfitOffline
  // keeps its value.
  if (RemoteConfigManager::TryGetFloat(kEntryRatioOffline, ratio)) ratioProfitOffline = ratio / 100.f;
}

// ---- owner ------------------------------------------------------------------------------------------

void MOX_BaseManager::SetUpData(const std::string& name, bool bot) {
  isBot = bot;
  // Both lists are walked because an opened slot is null in the first and present in the second.
  for (MOX_BasePutBrainrot* slot : listBasePutBrainrotLock)
    if (slot) slot->SetInBotBase(bot);
  for (MOX_BasePutBrainrot* slot : listBasePutBrainrotUnlock)
    if (slot) slot->SetInBotBase(bot);
  ChangeOwnName(name, bot);
  if (iconBase) iconBase->SetActive(!bot);
  for (Engine::GameObject* go : objectsTurnOffIsBot) Show(go, !bot);
  for (Engine::GameObject* go : objectTurnOnIsBot) Show(go, bot);
}

void MOX_BaseManager::ChangeOwnName(const std::string& name, bool bot) {
  if (!factoryNameText) return;
  factoryNameText->SetText(name);
  factoryNameText->SetColor(bot ? glm::vec4(1.f, 0.f, 0.f, 1.f) : glm::vec4(0.f, 1.f, 0.f, 1.f));
}

void MOX_BaseManager::SetPlayerData() {
  SetUpData(kPlayerBaseName, false);
  listBasePutUnlocked = MOX_SavePref::GetDataBasePutUnlock();
  while (listBasePutUnlocked.size() < listBasePutBrainrotLock.size()) listBasePutUnlocked.push_back(2);
  // Set after the list is loaded and padded, since the coroutine waits for this flag before
  // reading it. Padding uses 2, shown but locked: a stored {1} for four slots becomes {1, 2, 2,
  // 2}.
  isGetDataBasePut = true;
  StartCoroutine(IEWaitSetDefaultData());
}

Engine::Routine MOX_BaseManager::IEWaitSetDefaultData() {
  co_await Engine::WaitUntil{[this] { return isGetDataBasePut; }};
  // State 1 opens the slot and 2 shows it locked; with any other value the slot is left as it is.
  for (size_t i = 0; i < listBasePutBrainrotLock.size() && i < listBasePutUnlocked.size(); ++i) {
    MOX_BasePutBrainrot* slot = listBasePutBrainrotLock[i];
    if (!slot) continue;
    const auto index = static_cast<int32_t>(i);
    if (listBasePutUnlocked[i] == 1) {
      slot->gameObject()->SetActive(true);
      // A slot listed twice would count twice in GetTotalAllProfit.
      if (std::find(listBasePutBrainrotUnlock.begin(), listBasePutBrainrotUnlock.end(), slot) ==
          listBasePutBrainrotUnlock.end())
        listBasePutBrainrotUnlock.push_back(slot);
      slot->UnlockBasePut(true, index, this);
      // Nulled rather than erased, so the slots behind it keep their numbers.
      listBasePutBrainrotLock[i] = nullptr;
    } else if (listBasePutUnlocked[i] == 2) {
      slot->gameObject()->SetActive(true);
      slot->UnlockBasePut(false, index, this);
    }
  }
  // Has to follow the loop above, because brainrots are placed only on slots found in the unlocked
  // list.
  RestoreBrainrots();

  float multi = 1.f;
  const int32_t stage = MOX_SavePref::GetDataRebirth();
  if (MOX_MapController::Ins) {
    const auto& rows = MOX_MapController::Ins->listDataRebirth.listDataRebirth;
    // The stage is the row number, so stage 0 reads the first row. A stage outside the table
    // leaves the multiplier at 1.
    if (stage >= 0 && static_cast<size_t>(stage) < rows.size())
      multi = rows[static_cast<size_t>(stage)].multi;
    else
      Engine::Log::Errorf("base: rebirth stage {} is not in the rebirth table ({} rows); yield multiplier 1", stage,
                          rows.size());
  }
  // Comes after the slots are opened, as MultiProfit reaches only those in the unlocked list.
  MultiProfit(multi);
  isCompleteSpawnBrainrotInBase = true;
}

void MOX_BaseManager::RestoreBrainrots() {
  listIdBrainrotHave = MOX_SavePref::GetDataIdBrainrotHave();
  listDataBrainrotHave = MOX_SavePref::GetDataBrainrotHave();
  // Starts at 0 for each slot, so entries skipped below add no income. The total itself is not
  // reset here: a second call would count the stored brainrots twice.
  contribution_.assign(listIdBrainrotHave.size(), 0);
  for (size_t i = 0; i < listIdBrainrotHave.size(); ++i) {
    // -1 marks a slot with no brainrot.
    if (listIdBrainrotHave[i] == -1) continue;
    const auto index = static_cast<int32_t>(i);
    if (i >= listDataBrainrotHave.size() || !listDataBrainrotHave[i]) {
      Engine::Log::Errorf("base: stored brainrot {} on slot {} has no stored record; skipped", listIdBrainrotHave[i],
                          index);
      continue;
    }
    // Matched by slot number, because the unlocked list is in order of opening: if slot 4 was
    // opened first, it is at position 0.
    auto slot = std::find_if(listBasePutBrainrotUnlock.begin(), listBasePutBrainrotUnlock.end(),
                             [index](const MOX_BasePutBrainrot* s) { return s && s->idxInBaseManager == index; });
    if (slot == listBasePutBrainrotUnlock.end()) {
      Engine::Log::Errorf("base: stored brainrot {} stands on slot {}, which is missing or locked; skipped",
                          listIdBrainrotHave[i], index);
      continue;
    }
    const BrainrotPtr& record = listDataBrainrotHave[i];
    (*slot)->SetInBotBase(false);
    (*slot)->ActionSetBrainrot(record, true);
    // Remembered so that AddBrainrotHave and RemoveBrainrotHave can later take back exactly this
    // amount.
    contribution_[i] = record->ProductivityCur();
    SetTotalProfit(contribution_[i]);
    ++countBrainrotHave;
  }
}

void MOX_BaseManager::SpawnRandomBrainrotInBotBase(const MOX_ListDataBrainrot& data) {
  if (listBasePutBrainrotLock.size() < static_cast<size_t>(kBotSlotCount))
    Engine::Log::Errorf("base {}: a bot's base needs {} slots, it has {}", idBase, kBotSlotCount,
                        listBasePutBrainrotLock.size());
  // A base with fewer slots than expected is still filled as far as it goes.
  const auto slots = std::min<size_t>(listBasePutBrainrotLock.size(), kBotSlotCount);
  for (size_t i = 0; i < slots; ++i) {
    MOX_BasePutBrainrot* slot = listBasePutBrainrotLock[i];
    if (!slot) continue;
    slot->UnlockBasePut(true, static_cast<int32_t>(i), this);
    slot->gameObject()->SetActive(true);
  }
  if (data.listBrainrot.empty()) {
    Engine::Log::Errorf("base {}: no brainrot to fill a bot's base with", idBase);
    return;
  }
  const int32_t n = Engine::Random::Range(5, kBotSlotCount + 1);
  // The second condition keeps the index in range: with 7 slots and n at 9, the loop ends after 7.
  // A null slot or null draw uses up its turn, so fewer than n may be placed. Draws are
  // independent, so one brainrot can appear several times.
  for (int32_t i = 0; i < n && static_cast<size_t>(i) < slots; ++i) {
    const auto& drawn = data.listBrainrot[static_cast<size_t>(Engine::Random::Index(
        static_cast<int32_t>(data.listBrainrot.size())))];
    MOX_BasePutBrainrot* slot = listBasePutBrainrotLock[static_cast<size_t>(i)];
    if (!slot || !drawn) continue;
    // A bot's brainrot is its own copy: stealing and upgrading it must not change the catalogue.
    slot->ActionSetBrainrot(std::make_shared<MOX_BrainrotData>(*drawn), true);
  }
}

// ---- stored slot lists ------------------------------------------------------------------------------

void MOX_BaseManager::AddBrainrotHave(const BrainrotPtr& data, int32_t indexSet) {
  if (!data || indexSet < 0) {
    Engine::Log::Errorf("base {}: cannot record {} on slot {}", idBase, data ? data->nameBrainrot : "no brainrot",
                        indexSet);
    return;
  }
  // Both lists are grown up to this slot: recording on slot 3 of an empty base first gives four
  // ids of -1, then the last is replaced. The filler records are default-built, not null.
  const auto i = static_cast<size_t>(indexSet);
  while (listIdBrainrotHave.size() < i + 1) listIdBrainrotHave.push_back(-1);
  while (listDataBrainrotHave.size() < i + 1) listDataBrainrotHave.push_back(std::make_shared<MOX_BrainrotData>());
  if (contribution_.size() < listIdBrainrotHave.size()) contribution_.resize(listIdBrainrotHave.size(), 0);
  // The slot's previous contribution is what was added for it, not what its record says now: an
  // upgrade changes the shared record in place before it is recorded again.
  const int64_t now = data->ProductivityCur();
  const int64_t before = contribution_[i];
  contribution_[i] = now;
  // Only the difference is added. If the slot counted for 10 and the upgraded record now yields
  // 15, the total rises by 5; recording it again unchanged adds 0.
  SetTotalProfit(now - before);
  listIdBrainrotHave[i] = data->idBrainrot;
  listDataBrainrotHave[i] = data;
  // Saved as a pair, because RestoreBrainrots reads both by the same slot number and skips an id
  // whose record is absent.
  MOX_SavePref::SetDataIdBrainrotHave(listIdBrainrotHave);
  MOX_SavePref::SetDataBrainrotHave(listDataBrainrotHave);
}

void MOX_BaseManager::RemoveBrainrotHave(const BrainrotPtr& data, int32_t idxRemove) {
  // The save calls take no base number, so a bot's base must not reach them and overwrite the
  // player's lists.
  if (isBot) return;
  if (idxRemove < 0 || static_cast<size_t>(idxRemove) >= listIdBrainrotHave.size()) {
    Engine::Log::Errorf("base {}: no recorded slot {} to remove a brainrot from", idBase, idxRemove);
    return;
  }
  const auto i = static_cast<size_t>(idxRemove);
  if (contribution_.size() < listIdBrainrotHave.size()) contribution_.resize(listIdBrainrotHave.size(), 0);
  // Subtracts what was added for the slot, not what the record yields now, so the total returns to
  // its earlier level. Zeroing the entry makes a repeated removal subtract nothing.
  SetTotalProfit(-contribution_[i]);
  contribution_[i] = 0;
  (void)data;
  listIdBrainrotHave[i] = -1;
  if (i < listDataBrainrotHave.size()) listDataBrainrotHave[i] = std::make_shared<MOX_BrainrotData>();
  MOX_SavePref::SetDataIdBrainrotHave(listIdBrainrotHave);
  MOX_SavePref::SetDataBrainrotHave(listDataBrainrotHave);
}

// Takes a change, not a new total; negative values lower it. The total is updated before the
// canvas check, so it stays right while there is no HUD.
void MOX_BaseManager::SetTotalProfit(int64_t value) {
  totalProfitPerSecond += value;
  MOX_CanvasManager* canvas = MOX_CanvasManager::Instance();
  if (!canvas || !canvas->moneyUI) return;
  int64_t perHourYield = 0;
  // With 10 per second and a ratio of 0.5, the hourly yield is 36000 and the text shows 18000. A
  // product beyond 64 bits is held at the limit.
  if (__builtin_mul_overflow(totalProfitPerSecond, int64_t{3600}, &perHourYield))
    perHourYield = totalProfitPerSecond > 0 ? INT64_MAX : INT64_MIN;
  const float perHour = ratioProfitOffline * static_cast<float>(perHourYield);
  canvas->moneyUI->SetProductOnHour(static_cast<int64_t>(perHour));
}

// ---- yield ------------------------------------------------------------------------------------------

void MOX_BaseManager::SetDataRebirth(const MOX_DataRebirth& data) { MultiProfit(data.multi); }

void MOX_BaseManager::MultiProfit(float value) {
  // Kept for slots opened later, which receive it on unlocking. A new value replaces the old one;
  // the two are not multiplied together.
  multiProfit = value;
  for (MOX_BasePutBrainrot* slot : listBasePutBrainrotUnlock)
    if (slot) slot->SetMulti(value);
}

int64_t MOX_BaseManager::GetTotalAllProfit() const {
  int64_t sum = 0;
  for (const MOX_BasePutBrainrot* slot : listBasePutBrainrotUnlock)
    if (slot) sum += slot->GetProfitCur();
  return sum;
}

void MOX_BaseManager::GetAllProfit() {
  for (MOX_BasePutBrainrot* slot : listBasePutBrainrotUnlock)
    if (slot) slot->CollectCoin();
}

// ---- slots ------------------------------------------------------------------------------------------

void MOX_BaseManager::UnlockBasePutFromOnlineRW(int32_t numUnlock) {
  while (listBasePutUnlocked.size() < listBasePutBrainrotLock.size()) listBasePutUnlocked.push_back(2);
  int32_t unlocked = 0;
  for (size_t i = 0; i < listBasePutBrainrotLock.size(); ++i) {
    MOX_BasePutBrainrot* slot = listBasePutBrainrotLock[i];
    // Null means the slot is already open, so it does not use up any of numUnlock.
    if (!slot) continue;
    const auto index = static_cast<int32_t>(i);
    slot->UnlockBasePut(true, index, this);
    slot->gameObject()->SetActive(true);
    if (std::find(listBasePutBrainrotUnlock.begin(), listBasePutBrainrotUnlock.end(), slot) ==
        listBasePutBrainrotUnlock.end())
      listBasePutBrainrotUnlock.push_back(slot);
    slot->SetMulti(multiProfit);
    listBasePutUnlocked[i] = 1;
    MOX_SavePref::SetDataBasePutUnlock(listBasePutUnlocked);
    listBasePutBrainrotLock[i] = nullptr;
    LogUnlock(index, "OnlineRW", "OnlineRW");
    ++unlocked;
    // A numUnlock of 0 or less opens all remaining slots. With 2 and a list of {null, A, B, C}, A
    // and B are opened and C stays locked.
    if (numUnlock > 0 && unlocked >= numUnlock) break;
  }
}

// Does the bookkeeping for a slot without calling its UnlockBasePut. The slot must not be null, as
// it is dereferenced at the end.
void MOX_BaseManager::MarkUnlocked(MOX_BasePutBrainrot* slot, int32_t index) {
  if (index < 0) return;
  const auto i = static_cast<size_t>(index);
  while (listBasePutUnlocked.size() < std::max(listBasePutBrainrotLock.size(), i + 1)) listBasePutUnlocked.push_back(2);
  // In range because the list was padded to at least index + 1 entries, even if the base has fewer
  // slots.
  listBasePutUnlocked[i] = 1;
  MOX_SavePref::SetDataBasePutUnlock(listBasePutUnlocked);
  if (std::find(listBasePutBrainrotUnlock.begin(), listBasePutBrainrotUnlock.end(), slot) ==
      listBasePutBrainrotUnlock.end())
    listBasePutBrainrotUnlock.push_back(slot);
  if (i < listBasePutBrainrotLock.size()) listBasePutBrainrotLock[i] = nullptr;
  slot->SetMulti(multiProfit);
}

void MOX_BaseManager::LogUnlockByAd(int32_t index) { LogUnlock(index, "UseAd", "Use Ad"); }

bool MOX_BaseManager::CheckHaveBrainrotId(int32_t idx) const {
  // Searches the records, not the id list; those without a name do not count as owned.
  return std::any_of(listDataBrainrotHave.begin(), listDataBrainrotHave.end(),
                     [idx](const BrainrotPtr& r) { return r && r->idBrainrot == idx && !r->nameBrainrot.empty(); });
}

MOX_BasePutBrainrot* MOX_BaseManager::GetABasePut() const {
  // The first slot in order of opening, which need not be the lowest number, nor free.
  return listBasePutBrainrotUnlock.empty() ? nullptr : listBasePutBrainrotUnlock.front();
}

std::vector<MOX_Brainrot*> MOX_BaseManager::GetAllBrainrotHave() const {
  std::vector<MOX_Brainrot*> out;
  for (const MOX_BasePutBrainrot* slot : listBasePutBrainrotUnlock)
    if (slot && slot->brainrot) out.push_back(slot->brainrot);
  return out;
}

bool MOX_BaseManager::CheckBaseUnlockFull() const {
  // Relies on opened slots being nulled in this list. An empty list also counts as full.
  return std::all_of(listBasePutBrainrotLock.begin(), listBasePutBrainrotLock.end(),
                     [](const MOX_BasePutBrainrot* s) { return s == nullptr; });
}

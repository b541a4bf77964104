/*
 * Fills a row of places with pooled units, each set up with a record drawn by chance, and later
 * swaps the record on a unit for a new draw. SetUpBrainrot stores the rank weights and tables
 * first, because the draws read them from the members, then spawns place by place and sorts once.
 * SetAnotherBrainrot repeats the draw for one existing unit, refiles it and sorts again. The
 * ordinary and lucky lists are the working state; SortBrainrot merges them into listBrainrot and
 * moves the units to match, so a change to either list needs a sort after it.
 */
#include "GamePlay/MOX_MiniHeadRoom.h"

#include <algorithm>

#include "Bot/MOX_Boss.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Event/InGame/MOX_Brainrot.h"
#include "GamePlay/MOX_PoolManager.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"
#include "UI/Tutorials/MOX_TutorialManager.h"

namespace {

constexpr int kEntryRatioLuckyBlock = 27;
constexpr int kEntryRatioCelestial = 33;
// The lucky-block list is indexed by rank, so a full one has indices 0 to 6. LuckyBlockChosen
// answers false for a list of any other size.
constexpr int32_t kLuckyBlockRanks = 7;
// Inclusive end of the upward search in GetRandomBrainrotData, one rank beyond the last
// lucky-block index.
constexpr int32_t kLastRankList = 7;  // gold

/// Sort key of a unit: rank index, then base productivity.
bool KeyLess(const MOX_Brainrot* a, const MOX_Brainrot* b) {
  if (a->CachedRankIndex != b->CachedRankIndex) return a->CachedRankIndex < b->CachedRankIndex;
  return a->CachedBaseProductivity < b->CachedBaseProductivity;
}

/// Missing units sort last.
void SortUnits(std::vector<MOX_Brainrot*>& list) {
  // The sort is stable, so units with equal keys keep their order from the previous sort. Two
  // missing units compare as equal, which the strict ordering of std::stable_sort requires.
  std::stable_sort(list.begin(), list.end(), [](const MOX_Brainrot* a, const MOX_Brainrot* b) {
    if (!a || !b) return a != nullptr && b == nullptr;
    return KeyLess(a, b);
  });
}

// Looks for the rank in `table` first and in `own` second; nullptr means both lists are empty. The
// result points into one of the tables, so it relies on GetListRank returning a reference and on
// that table staying unchanged while the pointer is used.
const MOX_DataBrainrotByType::List* Candidates(const MOX_DataBrainrotByType& table, const MOX_DataBrainrotByType& own,
                                               int32_t rank) {
  const auto& first = table.GetListRank(rank);
  if (!first.empty()) return &first;
  const auto& second = own.GetListRank(rank);
  if (!second.empty()) return &second;
  return nullptr;
}

}  // namespace

void MOX_MiniHeadRoom::Start() {
  RemoteConfigManager* rc = RemoteConfigManager::Ins;
  // Without a finished fetch both chances keep the values they already have, 0.1 each by default.
  if (!rc || !rc->IsFetchComplete()) return;
  float value = 0.f;
  if (RemoteConfigManager::TryGetFloat(kEntryRatioLuckyBlock, value)) ratioSpawnLuckyBlock = value;
  if (RemoteConfigManager::TryGetFloat(kEntryRatioCelestial, value)) ratioSpawnBrainrotCelestial = value;
}

void MOX_MiniHeadRoom::SetUpBrainrot(const MOX_RatioRank& ratio_, const MOX_DataBrainrotByType& dataByType,
                                     const MOX_ListDataBrainrot& dataLuckyBlockCanUse_) {
  ratio = ratio_;
  dataBrainrotByType = dataByType;
  dataLuckyBlockCanUse = dataLuckyBlockCanUse_;
  normalBrainrots.clear();
  luckyBrainrots.clear();
  listBrainrot.clear();
  for (int32_t i = 0; i < static_cast<int32_t>(posSpawnBrainrot.size()); ++i) {
    if (LuckyBlockChosen())
      SpawnLuckyBlock(i);
    else
      SpawnRandomBrainrot(i);
  }
  SortBrainrot();
}

// The tests run left to right, so a random number is used up only when the tutorial is complete
// and the list is full. With the default 0.1 a draw of 0.05 chooses a lucky block and a draw of
// exactly 0.1 does not; a ratio of 0 never does.
bool MOX_MiniHeadRoom::LuckyBlockChosen() const {
  return MOX_TutorialManager::Instance()->completeShowTut &&
         static_cast<int32_t>(dataLuckyBlockCanUse.listBrainrot.size()) == kLuckyBlockRanks &&
         Engine::Random::Value() < ratioSpawnLuckyBlock;
}

void MOX_MiniHeadRoom::SpawnLuckyBlock(int32_t idx) {
  std::shared_ptr<MOX_BrainrotData> record = GetRandomLuckyBlockData(ratio, dataLuckyBlockCanUse);
  if (!record) {
    // A rank without a lucky block must not leave a gap, so the place gets an ordinary draw, which
    // rolls its own rank.
    SpawnRandomBrainrot(idx);
    return;
  }
  PutUnit(record, idx, luckyBrainrots);
}

void MOX_MiniHeadRoom::SpawnRandomBrainrot(int32_t idx) {
  std::shared_ptr<MOX_BrainrotData> record = GetRandomBrainrotData(ratio, dataBrainrotByType);
  if (!record) {
    Engine::Log::Errorf("head room {}: no brainrot to draw for place {}; the place stays empty", name(), idx);
    return;
  }
  PutUnit(record, idx, normalBrainrots);
}

void MOX_MiniHeadRoom::PutUnit(const std::shared_ptr<MOX_BrainrotData>& record, int32_t idx,
                               std::vector<MOX_Brainrot*>& into) {
  MOX_Brainrot* unit = MOX_PoolManager::Ins ? MOX_PoolManager::Ins->GetBrainrot() : nullptr;
  if (!unit) {
    Engine::Log::Errorf("head room {}: no unit for place {}", name(), idx);
    return;
  }
  // The record goes on before the unit is filed, since the sort that ends SetUpBrainrot compares
  // the keys cached on the unit.
  unit->SetupBrainrot(record, false, this, nullptr, bossRoom);
  Place(unit, idx);
  into.push_back(unit);
}

std::shared_ptr<MOX_BrainrotData> MOX_MiniHeadRoom::GetRandomLuckyBlockData(const MOX_RatioRank& ratio_,
                                                                           const MOX_ListDataBrainrot& list) const {
  const int32_t r = ratio_.GetRank(Engine::Random::Value());
  // The drawn rank is used directly as the list index. With seven lucky blocks a draw of rank 7
  // falls outside the list, and both callers answer the nullptr with an ordinary draw.
  if (r < 0 || r >= static_cast<int32_t>(list.listBrainrot.size()) || !list.listBrainrot[r]) return nullptr;
  return std::make_shared<MOX_BrainrotData>(*list.listBrainrot[r]);
}

std::shared_ptr<MOX_BrainrotData> MOX_MiniHeadRoom::GetRandomBrainrotData(const MOX_RatioRank& ratio_,
                                                                         const MOX_DataBrainrotByType& table) const {
  const int32_t r = ratio_.GetRank(Engine::Random::Value());
  // Both tables are tried for one rank before the search moves to another. With records only under
  // ranks 2 and 6, a draw of 4 tries 3, then 2, and picks from 2; rank 6 would be reached only if
  // nothing lower had records.
  const MOX_DataBrainrotByType::List* candidates = Candidates(table, dataBrainrotByType, r);
  if (!candidates) {
    // The tables lack the drawn rank: take the nearest lower rank that has records, else the
    // nearest higher one.
    for (int32_t lower = r - 1; lower >= 0 && !candidates; --lower)
      candidates = Candidates(table, dataBrainrotByType, lower);
    for (int32_t higher = r + 1; higher <= kLastRankList && !candidates; ++higher)
      candidates = Candidates(table, dataBrainrotByType, higher);
    if (!candidates) return nullptr;
    Engine::Log::Errorf("head room {}: no brainrot of rank {}; a neighbouring rank was drawn instead", name(), r);
  }
  const auto& picked = (*candidates)[Engine::Random::Index(static_cast<int32_t>(candidates->size()))];
  if (!picked) return nullptr;
  // Each unit shows its own copy: upgrading an owned brainrot never changes the table.
  return std::make_shared<MOX_BrainrotData>(*picked);
}

// The unit stays the same object and only its record changes. A lucky block is tried first; if
// that draw gives no record, control falls through to the ordinary draw below.
void MOX_MiniHeadRoom::SetAnotherBrainrot(MOX_Brainrot* brainrot) {
  if (!brainrot) return;
  if (LuckyBlockChosen()) {
    if (auto record = GetRandomLuckyBlockData(ratio, dataLuckyBlockCanUse)) {
      brainrot->SetupBrainrot(record, false, this, nullptr, bossRoom);
      // Refiling reads IsLucky and sorting reads the cached keys, so both have to follow the
      // setup.
      UpdateBrainrotInLists(brainrot);
      SortBrainrot();
      return;
    }
  }
  // With celestial data on and the default 0.1, a roll of 0.05 takes the celestial table and 0.4
  // the ordinary one. The rank is drawn afterwards with the same weights, and a rank the celestial
  // table lacks is looked up in the ordinary table before a neighbouring rank is tried.
  const float u = Engine::Random::Value();
  const MOX_DataBrainrotByType& table =
      isUseCelestialData && u < ratioSpawnBrainrotCelestial ? dataBrainrotCelestialByType : dataBrainrotByType;
  std::shared_ptr<MOX_BrainrotData> record = GetRandomBrainrotData(ratio, table);
  if (!record) {
    Engine::Log::Errorf("head room {}: no brainrot to draw; the unit keeps its brainrot", name());
    return;
  }
  brainrot->SetupBrainrot(record, false, this, nullptr, bossRoom);
  UpdateBrainrotInLists(brainrot);
  SortBrainrot();
}

// Units already in the row keep their records; the new tables count from the next
// SetAnotherBrainrot.
void MOX_MiniHeadRoom::UpdateDataBrainrotByType(const MOX_DataBrainrotByType& dataRegular,
                                                const MOX_DataBrainrotByType& dataCelestial) {
  dataBrainrotByType = dataRegular;
  dataBrainrotCelestialByType = dataCelestial;
  isUseCelestialData = true;
}

void MOX_MiniHeadRoom::SetIdBossInRoom(int32_t id) {
  if (bossRoom) bossRoom->idBoss = id;
}

glm::vec3 MOX_MiniHeadRoom::GetPosBrainrotFirstInRoom() const {
  if (listBrainrot.empty() || !listBrainrot.front()) return glm::vec3(0.f);
  return listBrainrot.front()->transform()->position();
}

// Removing the unit from both lists first keeps it from being filed twice when it changes kind or
// stays the same. listBrainrot is not touched, so the caller has to sort afterwards.
void MOX_MiniHeadRoom::UpdateBrainrotInLists(MOX_Brainrot* brainrot) {
  normalBrainrots.erase(std::remove(normalBrainrots.begin(), normalBrainrots.end(), brainrot), normalBrainrots.end());
  luckyBrainrots.erase(std::remove(luckyBrainrots.begin(), luckyBrainrots.end(), brainrot), luckyBrainrots.end());
  if (brainrot->IsLucky)
    luckyBrainrots.push_back(brainrot);
  else
    normalBrainrots.push_back(brainrot);
}

// Sorts both lists, then merges them in one pass. Ordinary units with keys (0, 5) and (2, 10) and
// lucky ones with (0, 5) and (1, 3) come out as ordinary (0, 5), lucky (0, 5), lucky (1, 3),
// ordinary (2, 10).
void MOX_MiniHeadRoom::SortBrainrot() {
  if (normalBrainrots.empty() && luckyBrainrots.empty()) {
    listBrainrot.clear();
    return;
  }
  SortUnits(normalBrainrots);
  SortUnits(luckyBrainrots);
  std::vector<MOX_Brainrot*> merged;
  merged.reserve(normalBrainrots.size() + luckyBrainrots.size());
  size_t n = 0, l = 0;
  while (n < normalBrainrots.size() && l < luckyBrainrots.size()) {
    if (!normalBrainrots[n]) {
      ++n;
      continue;
    }
    if (!luckyBrainrots[l]) {
      ++l;
      continue;
    }
    // On equal keys the ordinary brainrot goes first.
    if (KeyLess(luckyBrainrots[l], normalBrainrots[n]))
      merged.push_back(luckyBrainrots[l++]);
    else
      merged.push_back(normalBrainrots[n++]);
  }
  for (; n < normalBrainrots.size(); ++n)
    if (normalBrainrots[n]) merged.push_back(normalBrainrots[n]);
  for (; l < luckyBrainrots.size(); ++l)
    if (luckyBrainrots[l]) merged.push_back(luckyBrainrots[l]);
  // With more units than places, the extra ones stay in listBrainrot but are not moved.
  const size_t count = std::min(merged.size(), posSpawnBrainrot.size());
  for (size_t i = 0; i < count; ++i) Place(merged[i], static_cast<int32_t>(i));
  listBrainrot = std::move(merged);
}

void MOX_MiniHeadRoom::Place(MOX_Brainrot* unit, int32_t idx) {
  if (idx < 0 || idx >= static_cast<int32_t>(posSpawnBrainrot.size()) || !posSpawnBrainrot[idx]) return;
  Engine::Transform* t = unit->transform();
  // The parent comes first because the local position and rotation are relative to it; zero and
  // the identity rotation then put the unit exactly on its place. The scale is not reset here.
  t->SetParent(posSpawnBrainrot[idx], true);
  t->SetLocalPosition(glm::vec3(0.f));
  t->SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
}

/*
 * Samples the running game and appends one CSV row for each simulated minute. Open has to succeed
 * first; Tick then looks at the owned ranks on its own one-second schedule and writes Sample's row
 * when the next minute is due. Ranks gather in ranksSeen_ and are never cleared, so a brainrot
 * that has since gone still counts. A write error sets failed_, which stops Tick and is what Good
 * reports.
 */
#include "EconomyLog.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>

#include "Engine/Core/Time.h"
#include "Event/InGame/MOX_Brainrot.h"
#include "GamePlay/MOX_BaseManager.h"
#include "GamePlay/MOX_BasePutBrainrot.h"
#include "GamePlay/MOX_MapController.h"
#include "SupportChange/MOX_SavePref.h"
#include "UI/MOX_InventoryItemController.h"

namespace Tools {
namespace {

constexpr double kMinute = 60.0;
// Frames land on multiples of 1/60 s; a boundary counts as reached a hair early.
constexpr double kSlack = 1e-6;

// Null data counts as not ordinary, so callers can pass the pointer unchecked.
bool Ordinary(const MOX_BrainrotData* r) { return r && r->typeBrainrot == MOX_TypeBrainrot::basicBrainrot; }

// Calls `visit(rank)` for every ordinary brainrot the player owns: on the base's slots and in
// the inventory (the one in hand is an inventory entry).
template <typename Visit>
void ForEachOwned(Visit visit) {
  const MOX_MapController* map = MOX_MapController::Ins;
  if (map && map->basePlayer)
    for (const auto* list : {&map->basePlayer->listBasePutBrainrotUnlock, &map->basePlayer->listBasePutBrainrotLock})
      for (const MOX_BasePutBrainrot* s : *list)
        if (s && s->brainrot && !s->brainrot->IsLucky && Ordinary(s->brainrot->brainrotData.get()))
          visit(s->brainrot->idxRank);
  if (const auto* inv = MOX_InventoryItemController::Existing())
    for (const MOX_ItemData& item : inv->dataItemsInventoryOwned._list)
      if (item._type == MOX_ItemType::brainrot && Ordinary(item._brainrotData.get())) visit(item._idxRank);
}

}  // namespace

bool EconomyLog::Open(const std::string& file, uint64_t seed, std::string& why) {
  out_.open(file, std::ios::out | std::ios::trunc);
  if (!out_) {
    why = fmt::format("cannot write {}: {}", file, std::strerror(errno));
    return false;
  }
  file_ = file;
  seed_ = seed;
  out_ << Economy::kCsvHeader << '\n';
  out_.flush();
  // A header that could not be written shows up through Good, not in the return value.
  failed_ = !out_;
  return true;
}

void EconomyLog::LookAtRanks() {
  // A rank indexes the array directly, so values outside the table are skipped.
  ForEachOwned([this](int32_t rank) {
    if (rank >= 0 && rank < Economy::kRanks) ranksSeen_[rank] = true;
  });
}

Economy::Row EconomyLog::Sample(int32_t minute) {
  // Looking again here catches a brainrot gained since the last one-second look.
  LookAtRanks();
  Economy::Row row;
  row.seed = seed_;
  row.minute = minute;
  row.money = MOX_SavePref::GetMoney();
  row.rebirth = MOX_SavePref::GetDataRebirth();
  row.speed = MOX_SavePref::GetSpeedCur();
  const MOX_MapController* map = MOX_MapController::Ins;
  if (map && map->basePlayer) row.yieldPerSecond = map->basePlayer->totalProfitPerSecond;
  ForEachOwned([&row](int32_t) { ++row.brainrots; });
  // A head is open once stored as open, or when it costs nothing (the first head).
  const std::vector<int32_t> stored = map ? map->dataUnlockMiniZone : MOX_SavePref::GetDataUnlockMinizone();
  const size_t heads = map ? std::max(map->unlockMiniZones.size(), stored.size()) : stored.size();
  // With stored {0, 1} and prices {0, 500, 900} for three heads this gives 110: the first is free,
  // the second is stored as open, the third is neither.
  for (size_t i = 0; i < heads; ++i) {
    const bool free = map && i < map->moneyRequiredUnlockMiniZone.size() && map->moneyRequiredUnlockMiniZone[i] == 0;
    row.heads += (i < stored.size() && stored[i] == 1) || free ? '1' : '0';
  }
  for (bool seen : ranksSeen_) row.ranks += seen ? '1' : '0';
  return row;
}

void EconomyLog::Tick() {
  if (!out_.is_open() || failed_) return;
  const double now = Engine::Time::GameTime();
  if (now + kSlack >= nextRankLook_) {
    LookAtRanks();
    // Steps from the schedule, not from `now`, so late frames do not make the looks drift.
    nextRankLook_ += 1.0;
  }
  // nextMinute_ starts at 0, so the first frame writes row 0. A call writes at most one row; after
  // a very long frame the following calls catch up one by one.
  if (now + kSlack < nextMinute_ * kMinute) return;
  out_ << Economy::CsvLine(Sample(nextMinute_)) << '\n';
  out_.flush();
  if (!out_) failed_ = true;
  ++nextMinute_;
}

bool EconomyLog::Good(std::string& why) const {
  if (!failed_) return true;
  why = fmt::format("--economy-log: could not write a row to {}", file_);
  return false;
}

}  // namespace Tools

/*
 * Loads the map's tables and lays out the map from them. Start turns the JSON texts, remote or the
 * scene's own, into typed tables; a coroutine then sorts the brainrots into pools, sets up bases,
 * bots, head rooms, paid zones and lucky blocks, and moves the player to their base. The pools
 * have to be filled before bases and rooms are given them. Later calls handle rebirths, zone
 * unlocks and the change to the celestial pool, where coroutines wait for flags raised by the
 * earlier steps.
 */
#include "GamePlay/MOX_MapController.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "Bot/MOX_Boss.h"
#include "Bot/MOX_BotAIController.h"
#include "Engine/Core/Log.h"
#include "Engine/Storage/Json.h"
#include "Engine/Storage/PrefStore.h"
#include "Event/InGame/MOX_LuckyBlockZone.h"
#include "Event/InGame/MOX_RandomBrainrotZone.h"
#include "GamePlay/MOX_BaseManager.h"
#include "GamePlay/MOX_GameController.h"
#include "GamePlay/MOX_GameManager.h"
#include "GamePlay/MOX_MiniHeadRoom.h"
#include "GamePlay/MOX_UnlockMiniZone.h"
#include "Player/MOX_PlayerMoveController.h"
#include "Player/MOX_PlayerProcessing.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"
#include "SupportChange/MOX_SavePref.h"
#include "UI/MOX_CanvasManager.h"

MOX_MapController* MOX_MapController::Ins = nullptr;

namespace {

constexpr int kEntryBrainrots = 1;
constexpr int kEntryRatioRanks = 2;
constexpr int kEntryRebirth = 3;
constexpr int kEntryMiniZonePrices = 15;
constexpr int kEntryMiniZoneAds = 17;
constexpr int kEntryRatioLuckyBlock = 20;
constexpr int kEntryNumAdLuckyBlock = 21;
constexpr int kEntryEnterHeads = 23;

bool FetchComplete() { return RemoteConfigManager::Ins && RemoteConfigManager::Ins->IsFetchComplete(); }

// Keeps empty pieces, so a piece's position still matches its index: "1||0" gives three pieces,
// and an empty text gives one empty piece.
std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> out;
  size_t from = 0;
  for (;;) {
    const size_t at = text.find(sep, from);
    out.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return out;
    from = at + 1;
  }
}

// Fields of `text` split at '|' that parse as whole numbers of type T; others are skipped.
template <class T>
std::vector<T> ParsableFields(const std::string& text) {
  std::vector<T> out;
  for (const std::string& f : Split(text, '|')) {
    T v{};
    const char* end = f.data() + f.size();
    auto [ptr, ec] = std::from_chars(f.data(), end, v);
    // The whole field has to be consumed and fit in T: "12|x|3a|7" gives {12, 7}. Positions in the
    // result therefore count accepted fields only, not the fields of the text.
    if (!f.empty() && ec == std::errc() && ptr == end) out.push_back(v);
  }
  return out;
}

int32_t RankIndexOf(int64_t productivity) {
  // An existing controller may not have run its Start yet; its empty list would rank everything 6,
  // so the default thresholds, parsed once, stand in.
  if (MOX_GameController::Ins && !MOX_GameController::Ins->listRank.empty())
    return MOX_GameController::Ins->GetIndexRank(productivity);
  static const std::vector<int64_t> defaults = [] {
    std::vector<int64_t> t;
    std::string ignored;
    MOX_GameController::ParseRankText(MOX_GameController::kDefaultRankText, t, ignored);
    return t;
  }();
  return MOX_GameController::IndexRankOf(defaults, productivity);
}

// Parses `text` into `out`. A text that does not parse, or whose table `check` finds unusable (it
// answers why), is reported; then the scene's own text `fallback` is tried (when it is another
// text), and failing that the table is kept as it was.
template <class T, class Check>
bool ParseTable(const std::string& text, const std::string& fallback, T& out, const char* what, Check check) {
  T parsed;
  std::string why;
  // Reads into a local table, so a text that fails halfway or is refused by the check never leaves
  // `out` partly overwritten.
  if (Engine::Json::Read(text, parsed, &why)) {
    why = check(parsed);
    if (why.empty()) {
      out = std::move(parsed);
      return true;
    }
  }
  T scene;
  // A fallback equal to the text has just failed, so it is not tried again. Success here still
  // returns false: true means that `text` itself was accepted.
  if (fallback != text && !fallback.empty() && Engine::Json::Read(fallback, scene) && check(scene).empty()) {
    Engine::Log::Errorf("map controller: the {} does not parse ({}); using the scene's own", what, why);
    out = std::move(scene);
    return false;
  }
  Engine::Log::Errorf("map controller: the {} does not parse ({}); keeping the previous table", what, why);
  return false;
}

template <class T>
bool ParseTable(const std::string& text, const std::string& fallback, T& out, const char* what) {
  return ParseTable(text, fallback, out, what, [](const T&) { return std::string(); });
}

// A rebirth table must have a stage, and no stage may cost less than nothing or multiply the
// yield by a negative amount (or by no number at all).
std::string RebirthTableFault(const MOX_ListDataRebirth& table) {
  const auto& rows = table.listDataRebirth;
  if (rows.empty()) return "it has no stages";
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].moneyRequire < 0) return fmt::format("stage {} costs {}", i, rows[i].moneyRequire);
    // A NaN is not below 0, so the sign test alone would let it through; isfinite turns it away
    // along with the infinities.
    if (!std::isfinite(rows[i].multi) || rows[i].multi < 0.f) return fmt::format("stage {} multiplies by {}", i, rows[i].multi);
  }
  return {};
}

}  // namespace

void MOX_MapController::Awake() { Ins = this; }

void MOX_MapController::OnDestroy() {
  if (Ins == this) Ins = nullptr;
}

void MOX_MapController::Start() {
  // Has to run before the coroutine, which reads the parsed tables after its first wait.
  SetDataJson();
  StartCoroutine(Ie_DelayStart());
}

void MOX_MapController::SetDataJson() {
  // Taken before remote texts replace the fields, as these copies are the fallbacks in SetData.
  // SetData picks them by position, so both places must keep the same order.
  sceneTexts_ = {dataBrainrot, dataRatioRanks, dataRebirth, dataRatioLuckyBlockStr};
  if (FetchComplete()) {
    RemoteConfigManager::TryGetString(kEntryBrainrots, dataBrainrot);
    RemoteConfigManager::TryGetString(kEntryRatioRanks, dataRatioRanks);
    RemoteConfigManager::TryGetString(kEntryRebirth, dataRebirth);
    RemoteConfigManager::TryGetString(kEntryRatioLuckyBlock, dataRatioLuckyBlockStr);
    std::string text;
    if (RemoteConfigManager::TryGetString(kEntryNumAdLuckyBlock, text)) dataNumAdLuckyBlock = ParsableFields<int32_t>(text);
    if (RemoteConfigManager::TryGetString(kEntryEnterHeads, text)) {
      const auto fields = Split(text, '|');
      // Only a field that is exactly "1" shows its entrance. "1|0" with three entrances shows the
      // first and hides the other two, the third because it has no field. IsUnlockFirstHead later
      // reads the state of index 1.
      for (size_t i = 0; i < enterHeads.size(); ++i)
        if (enterHeads[i]) enterHeads[i]->SetActive(i < fields.size() && fields[i] == "1");
    }
  }
  SetData();
  rebirthCur = MOX_SavePref::GetDataRebirth();
}

// Each table is parsed on its own, so one bad text does not hold back the others. Only the rebirth
// table has its contents checked as well as its syntax.
void MOX_MapController::SetData() {
  ParseTable(dataBrainrot, sceneTexts_[0], listDataBrainrot, "brainrot list");
  ParseTable(dataRatioRanks, sceneTexts_[1], listRatioRank, "head-room rank weights");
  ParseTable(dataRebirth, sceneTexts_[2], listDataRebirth, "rebirth table", RebirthTableFault);
  ParseTable(dataRatioLuckyBlockStr, sceneTexts_[3], dataRatioLuckyBlock, "lucky-block weights");
  if (listDataBrainrot.listBrainrot.empty()) Engine::Log::Error("map controller: the brainrot list is empty");
  isGetData = true;
}

// The reverse of SetData: writes the current tables over the four text fields and logs them.
void MOX_MapController::GetData() {
  dataBrainrot = Engine::Json::Write(listDataBrainrot);
  dataRatioRanks = Engine::Json::Write(listRatioRank);
  dataRebirth = Engine::Json::Write(listDataRebirth);
  dataRatioLuckyBlockStr = Engine::Json::Write(dataRatioLuckyBlock);
  Engine::Log::Info("DataWorker: " + dataBrainrot);
  Engine::Log::Info("DataRatioRank: " + dataRatioRanks);
  Engine::Log::Info("DataBuild: " + dataRebirth);
  Engine::Log::Info("DataRatioLuckyBlock: " + dataRatioLuckyBlockStr);
}

Engine::Routine MOX_MapController::Ie_DelayStart() {
  co_await Engine::WaitForSeconds{0.2};
  // Comes first because the bot bases and head rooms below are handed the pools it fills.
  LoadDataBrainrotByType();
  for (size_t i = 0; i < listBases.size(); ++i)
    if (listBases[i]) listBases[i]->InitBase(static_cast<int32_t>(i));
  // The range tests stand before the indexing, so a negative or too large index is never used on
  // the list.
  const bool playerBaseKnown =
      idFactoryPlayer >= 0 && static_cast<size_t>(idFactoryPlayer) < listBases.size() && listBases[idFactoryPlayer];
  if (!playerBaseKnown)
    Engine::Log::Errorf("map controller: no player's base at index {} ({} bases laid out)", idFactoryPlayer,
                        listBases.size());
  if (playerBaseKnown) listBases[idFactoryPlayer]->SetPlayerData();
  // idFactoryPlayer doubles as the number of bots: with 5, bases 0 to 4 are the bots' and base 5
  // is the player's. With 0 or less no bot is set up.
  SpawnBot(idFactoryPlayer);
  for (int32_t i = 0; i < idFactoryPlayer && static_cast<size_t>(i) < listBases.size(); ++i)
    if (listBases[i]) listBases[i]->SpawnRandomBrainrotInBotBase(listDataBrainrotCanUse);
  if (playerBaseKnown) {
    // These three are what PlacePlayerAtBase and SetDataRebirth work with; basePlayer stays as it
    // was when the index is unusable.
    basePlayer = listBases[idFactoryPlayer];
    posTeleBase = basePlayer->posTeleToBase;
    baseRotateY = basePlayer->baseRotatePlayer.y;
  }
  SpawnBrainrotMiniHeadRoom();
  SetDataUnlockMiniZone();
  SetDataLuckyBlock();
  PlacePlayerAtBase();
  // The loading screen stays up for another 1.5 seconds after the player has been placed.
  co_await Engine::WaitForSeconds{1.5};
  auto* canvas = MOX_CanvasManager::Instance();
  if (canvas->Loading) canvas->Loading->SetActive(false);
}

void MOX_MapController::PlacePlayerAtBase() {
  MOX_PlayerProcessing* player = MOX_GameManager::Instance()->playerBehaviour;
  // Without a teleport point the player is left as they are, neither activated nor moved.
  if (!player || !posTeleBase) {
    if (!player) Engine::Log::Error("map controller: no player to place at the base");
    return;
  }
  player->gameObject()->SetActive(true);
  player->TeleportPlayer(posTeleBase, baseRotateY, true);
}

// Sends each usable record to one destination. The lucky-block test comes first, so a lucky block
// of variant 6 still counts as a lucky block. Other variant 6 records go only to the celestial
// pool and never into listDataBrainrotCanUse, which fills the bot bases. The pools are appended
// to, not cleared, so a second call would enter every record twice.
void MOX_MapController::LoadDataBrainrotByType() {
  for (const auto& record : listDataBrainrot.listBrainrot) {
    if (!record || !record->isUsed) continue;
    if (record->typeBrainrot == MOX_TypeBrainrot::luckyBlock) {
      listDataLuckyBlockBrainrotCanUse.listBrainrot.push_back(record);
    } else if (record->typeVariant == 6) {
      dataBrainrotCelestialByType.AddWorkerData(record, RankIndexOf(record->baseProductivity));
    } else {
      listDataBrainrotCanUse.listBrainrot.push_back(record);
      dataBrainrotByType.AddWorkerData(record, RankIndexOf(record->baseProductivity));
    }
  }
  // Releases Ie_SetUseNewCelestialBrainrot, which waits until both pools are filled.
  isLoadDataByType = true;
}

// Bot j gets base j, name j, spawn point j and area j. The lists may differ in length: a bot
// without a name becomes "Bot 1", "Bot 2" and so on, and a bot without an area gets an empty text.
void MOX_MapController::SpawnBot(int32_t idPlayer) {
  int32_t b = 0;
  for (int32_t j = 0; j < idPlayer; ++j) {
    if (j == idPlayer) ++b;  // the player's base is skipped (never true while bots come first)
    std::string botName;
    if (static_cast<size_t>(j) < nameBot.Data.size()) {
      botName = nameBot.Data[j].BotName;
    } else {
      Engine::Log::Errorf("map controller: no bot name for bot {} ({} names)", j, nameBot.Data.size());
      botName = "Bot " + std::to_string(j + 1);
    }
    MOX_BaseManager* base = static_cast<size_t>(b) < listBases.size() ? listBases[b] : nullptr;
    if (base) base->SetUpData(botName, true);
    // A base without its bot is still a bot's base with its name.
    if (static_cast<size_t>(j) < listBotSpawn.size() && listBotSpawn[j]) {
      const std::string area = static_cast<size_t>(j) < listArea.size() ? listArea[j] : std::string();
      // The arguments are matched by position and std::any_cast needs the exact stored type, so
      // changing the order or a type here calls for the same change in the receiver. The base may
      // be null when fewer bases than bots are laid out.
      listBotSpawn[j]->SetUp({std::any(base), std::any(botName), std::any(renderRoad), std::any(area), std::any(j)});
    }
    ++b;
  }
}

void MOX_MapController::SpawnBrainrotMiniHeadRoom() {
  for (size_t i = 0; i < headRooms.size(); ++i) {
    MOX_MiniHeadRoom* room = headRooms[i];
    if (!room) continue;
    // Rooms and weight rows are paired by index. The loop goes on after a gap, so every room
    // without a row gets its own error line.
    if (i >= listRatioRank.ratioRanks.size()) {
      Engine::Log::Errorf("map controller: no rank-weight row for head room {} ({} rows); the room stays empty", i,
                          listRatioRank.ratioRanks.size());
      continue;
    }
    // Rooms start with the ordinary pool; the celestial one reaches them only through
    // SetUseNewCelestialBrainrot.
    room->SetUpBrainrot(listRatioRank.ratioRanks[i], dataBrainrotByType, listDataLuckyBlockBrainrotCanUse);
    room->SetIdBossInRoom(static_cast<int32_t>(i));
  }
}

// Brings the saved unlock flags and the prices up to one entry per zone before indexing them by
// zone. The advertisement counts are not padded, which is why they are bounds-checked at each use.
void MOX_MapController::SetDataUnlockMiniZone() {
  dataUnlockMiniZone = MOX_SavePref::GetDataUnlockMinizone();
  if (FetchComplete()) {
    std::string text;
    if (RemoteConfigManager::TryGetString(kEntryMiniZonePrices, text))
      moneyRequiredUnlockMiniZone = ParsableFields<int64_t>(text);
    if (RemoteConfigManager::TryGetString(kEntryMiniZoneAds, text))
      adRequiredUnlockMiniZone = ParsableFields<int32_t>(text);
  }
  while (dataUnlockMiniZone.size() < unlockMiniZones.size()) dataUnlockMiniZone.push_back(0);
  while (moneyRequiredUnlockMiniZone.size() < unlockMiniZones.size()) moneyRequiredUnlockMiniZone.push_back(kUnpricedMiniZone);
  // Stored after padding, so the save also holds a 0 for zones it did not know before.
  MOX_SavePref::SetDataUnlockMinizone(dataUnlockMiniZone);
  // A negative price or count would pay the player for opening the head: the built-in one is used.
  for (size_t i = 0; i < unlockMiniZones.size(); ++i) {
    int64_t& price = moneyRequiredUnlockMiniZone[i];
    if (price < 0) {
      // A zone past the built-in price list gets the same price as one that was never priced.
      const int64_t fallback =
          i < kBuiltInMiniZonePrices.size() ? kBuiltInMiniZonePrices[i] : kUnpricedMiniZone;
      Engine::Log::Errorf("map controller: mini zone {} has the negative price {}; {} instead", i, price, fallback);
      price = fallback;
    }
    if (i < adRequiredUnlockMiniZone.size() && adRequiredUnlockMiniZone[i] < 0) {
      const int32_t fallback = i < kBuiltInMiniZoneAds.size() ? kBuiltInMiniZoneAds[i] : 1;
      Engine::Log::Errorf("map controller: mini zone {} asks {} advertisements; {} instead", i,
                          adRequiredUnlockMiniZone[i], fallback);
      adRequiredUnlockMiniZone[i] = fallback;
    }
  }
  for (size_t i = 0; i < unlockMiniZones.size(); ++i) {
    if (!unlockMiniZones[i]) continue;
    // A zone without an advertisement entry is set up with a count of 0.
    const int32_t ads = i < adRequiredUnlockMiniZone.size() ? adRequiredUnlockMiniZone[i] : 0;
    // A price of 0 opens the zone whatever the saved flag says.
    const bool unlocked = dataUnlockMiniZone[i] == 1 || moneyRequiredUnlockMiniZone[i] == 0;
    unlockMiniZones[i]->Setup(static_cast<int32_t>(i), moneyRequiredUnlockMiniZone[i], ads, unlocked);
  }
}

// Records the unlock in memory and in the save; it does not touch the zone object. Asking for the
// same zone twice leaves the same result.
void MOX_MapController::SetUnlockMiniZone(int idZone) {
  if (idZone < 0 || static_cast<size_t>(idZone) >= unlockMiniZones.size()) {
    Engine::Log::Error("Invalid mini zone ID: " + std::to_string(idZone));
    return;
  }
  while (dataUnlockMiniZone.size() <= static_cast<size_t>(idZone)) dataUnlockMiniZone.push_back(0);
  dataUnlockMiniZone[idZone] = 1;
  MOX_SavePref::SetDataUnlockMinizone(dataUnlockMiniZone);
}

int64_t MOX_MapController::GetMoneyRequiredUnlockMiniZone(int idZone) const {
  if (idZone < 0 || static_cast<size_t>(idZone) >= moneyRequiredUnlockMiniZone.size()) {
    Engine::Log::Error("Invalid mini zone ID: " + std::to_string(idZone));
    // The largest amount, so a caller comparing it with the player's money finds the zone out of
    // reach.
    return std::numeric_limits<int64_t>::max();
  }
  return moneyRequiredUnlockMiniZone[idZone];
}

// Despite the name it looks at index 1 of both lists. A hidden entrance counts as unlocked; a null
// entrance does not, and then the saved flag decides.
bool MOX_MapController::IsUnlockFirstHead() const {
  const bool entranceHidden = enterHeads.size() > 1 && enterHeads[1] && !enterHeads[1]->activeSelf();
  return entranceHidden || (dataUnlockMiniZone.size() > 1 && dataUnlockMiniZone[1] == 1);
}

void MOX_MapController::SetDataLuckyBlock() {
  // The shortest of the three lists sets the limit: 4 weight rows, 5 zones and 3 advertisement
  // counts set up 3 zones, and the others are not called.
  for (size_t i = 0; i < dataRatioLuckyBlock.ratios.size() && i < luckyBlockZones.size() && i < dataNumAdLuckyBlock.size();
       ++i)
    if (luckyBlockZones[i])
      luckyBlockZones[i]->SetRatioLuckyBlock(static_cast<int32_t>(i), dataRatioLuckyBlock.ratios[i], dataNumAdLuckyBlock[i]);
}

// Asking for the current value does nothing, and so does not raise isSetUseNewCelestialBrainrot
// either. The stored value changes only once the coroutine has passed its wait.
void MOX_MapController::SetUseNewCelestialBrainrot(bool use) {
  if (use == useCelestialBrainrot) return;
  StartCoroutine(Ie_SetUseNewCelestialBrainrot(use));
}

Engine::Routine MOX_MapController::Ie_SetUseNewCelestialBrainrot(bool use) {
  MOX_MapController* self = this;
  // A call may come before the layout coroutine has filled the pools; passing them on earlier
  // would hand out empty ones.
  co_await Engine::WaitUntil{[self] { return self->isLoadDataByType; }};
  useCelestialBrainrot = use;
  for (MOX_MiniHeadRoom* room : headRooms)
    if (room) room->UpdateDataBrainrotByType(dataBrainrotByType, dataBrainrotCelestialByType);
  for (MOX_RandomBrainrotZone* zone : randomBrainrotZones)
    if (zone) zone->UpdateDataBrainrotByType(dataBrainrotByType, dataBrainrotCelestialByType);
  // Raised after every room and zone has been given the pools, since
  // Ie_UpdateCelestialBrainrotGiftInMap waits for it before asking the zones to change their
  // brainrot. Nothing here lowers it again.
  isSetUseNewCelestialBrainrot = true;
}

void MOX_MapController::UpdateCelestialBrainrotGiftInMap() { StartCoroutine(Ie_UpdateCelestialBrainrotGiftInMap()); }

Engine::Routine MOX_MapController::Ie_UpdateCelestialBrainrotGiftInMap() {
  MOX_MapController* self = this;
  co_await Engine::WaitUntil{[self] { return self->isSetUseNewCelestialBrainrot; }};
  for (MOX_RandomBrainrotZone* zone : randomBrainrotZones)
    if (zone) zone->Ie_DelatChangeNewBrainrot();
}

void MOX_MapController::CheckMaxRebirth() {
  // Levels count from 0, so a table of 5 stages is exhausted at level 4, as 4 + 1 reaches 5. The
  // stored mark is only ever set here, not cleared.
  if (MOX_SavePref::GetDataRebirth() + 1 >= static_cast<int32_t>(listDataRebirth.listDataRebirth.size())) {
    auto& store = Engine::PrefStore::Instance();
    store.SetInt("MaxRebirth", 1);
    store.Save();
    if (MOX_CanvasManager* hud = MOX_CanvasManager::Existing())
      if (hud->rebirthBtn) hud->rebirthBtn->SetActive(false);
  }
}

// Not a pure read: it also runs the maximum check, which may store the mark and hide the rebirth
// button.
MOX_DataRebirth MOX_MapController::GetDataBuild() {
  CheckMaxRebirth();
  const auto& rows = listDataRebirth.listDataRebirth;
  const int32_t level = MOX_SavePref::GetDataRebirth();
  if (rows.empty()) {
    Engine::Log::Error("map controller: the rebirth table is empty");
    return {};
  }
  // A saved level can exceed a table that has become shorter; level 7 with 5 stages uses the last
  // row, 4.
  return rows[std::clamp<int32_t>(level, 0, static_cast<int32_t>(rows.size()) - 1)];
}

void MOX_MapController::SetDataRebirth() {
  const auto& rows = listDataRebirth.listDataRebirth;
  if (rows.empty()) {
    Engine::Log::Error("map controller: the rebirth table is empty; no rebirth");
    return;
  }
  // Held at the last stage, so a rebirth at level 4 of 5 stages stays at 4 and the row lookup
  // below remains in range.
  rebirthCur = std::min(MOX_SavePref::GetDataRebirth() + 1, static_cast<int32_t>(rows.size()) - 1);
  // Must be stored before CheckMaxRebirth, which reads the level back from the save.
  MOX_SavePref::SetDataRebirth(rebirthCur);
  CheckMaxRebirth();
  if (basePlayer) basePlayer->MultiProfit(rows[rebirthCur].multi);
  if (MOX_GameManager* gm = MOX_GameManager::Existing())
    if (gm->playerThirdPersonController) gm->playerThirdPersonController->SetRebirthSpeed(rebirthCur);
}

// The index counts the full list, records with isUsed off included. The result is the shared
// record itself, so a change made through it shows in the map's tables and pools.
std::shared_ptr<MOX_BrainrotData> MOX_MapController::GetBrainrotDataAtIndex(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= listDataBrainrot.listBrainrot.size()) {
    Engine::Log::Errorf("map controller: no brainrot at index {} ({} listed)", index, listDataBrainrot.listBrainrot.size());
    return nullptr;
  }
  return listDataBrainrot.listBrainrot[index];
}

// Nothing is drawn at random: the delay follows from the productivity. The upper bounds are
// inclusive, unlike the rank walk: 20 gets no delay here but is already rank 1 with the default
// thresholds. Above 2000000 the record keeps the delay it had.
void MOX_MapController::SetRandomBrainrotData() {
  for (const auto& r : listDataBrainrot.listBrainrot) {
    if (!r) continue;
    const int64_t p = r->baseProductivity;
    if (p <= 20) r->delayPlayer = 0.f;
    else if (p <= 100) r->delayPlayer = 0.5f;
    else if (p <= 600) r->delayPlayer = 1.0f;
    else if (p <= 3600) r->delayPlayer = 1.6f;
    else if (p <= 10000) r->delayPlayer = 2.3f;
    else if (p <= 500000) r->delayPlayer = 2.7f;
    else if (p <= 2000000) r->delayPlayer = 3.1f;
  }
}

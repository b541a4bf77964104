/*
 * Converts typed values to preference-store entries and back. Scalars go through GetInt and
 * SetInt, integer lists through ReadList and WriteList, and record lists through ReadRecords and
 * WriteBrainrotList; accessors with another stored form talk to the store directly. Each getter
 * brings its own default, so a missing key needs no earlier setup, and reading never writes a
 * repaired value back. Lists are parsed afresh on each read, so a caller edits its own copy and
 * must hand it to the matching setter to keep the change. Only lastTimePlay lives outside the
 * store.
 */
#include "SupportChange/MOX_SavePref.h"

#include "Data/MOX_ListDataBrainrot.h"
#include "Engine/Core/Clock.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Storage/Json.h"
#include "Engine/Storage/PrefStore.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"
#include "SupportChange/MOX_ConstName.h"
#include "SupportChange/MOX_NumberText.h"

namespace {

using K = MOX_ConstName;
using Piece = MOX_SavePref::DamagedPiece;

Engine::PrefStore& Store() { return Engine::PrefStore::Instance(); }
void Flush() { Store().Save(); }

int32_t GetInt(const std::string& key, int32_t def) { return Store().GetInt(key, def); }
// The value is set before Save runs, so the flush includes it. With `flush` false the write stays
// pending and can be lost if the process dies before the next save.
void SetInt(const std::string& key, int32_t value, bool flush) {
  Store().SetInt(key, value);
  if (flush) Flush();
}

// Defaults of the list keys that hold bars.
const char* const kDefaultBasePutUnlock = "1|1|1|1|1|1|1|1|2|2";
const char* const kDefaultSkin = "1|0";
const char* const kDefaultWorker = "-1|-1";
const char* const kDefaultHand = "1|0|0|0|0";
const char* const kDefaultWing = "0|0|0|0|0";

// The default is a text in the stored form and takes the same path as a saved one: for a missing
// worker key, "-1|-1" is parsed to [-1, -1]. The key is passed on to ParseIntList for its log
// lines.
std::vector<int32_t> ReadList(const std::string& key, const std::string& def, bool skipEmpty, Piece onDamaged,
                              int32_t filler) {
  return MOX_SavePref::ParseIntList(key, Store().GetString(key, def), skipEmpty, onDamaged, filler);
}

void WriteList(const std::string& key, const std::vector<int32_t>& list, bool flush) {
  Store().SetString(key, MOX_NumberText::JoinInts(list));
  if (flush) Flush();
}

// Each slot gets its own make_shared call, so changing one default record leaves the others alone;
// filling the vector with a single pointer would make all slots share one record.
MOX_SavePref::BrainrotList DefaultRecords(size_t count) {
  MOX_SavePref::BrainrotList list;
  for (size_t i = 0; i < count; ++i) list.push_back(std::make_shared<MOX_BrainrotData>());
  return list;
}

// Record list under `key`; the empty text (and a damaged text) give `defaultCount` default records.
MOX_SavePref::BrainrotList ReadRecords(const std::string& key, size_t defaultCount) {
  std::string text = Store().GetString(key, "");
  // Caught before the JSON reader runs, so a key that was never written gives the defaults without
  // an error line.
  if (text.empty()) return DefaultRecords(defaultCount);
  MOX_SavePref::BrainrotList list;
  std::string error;
  if (!MOX_SavePref::ReadBrainrotList(text, list, error)) {
    Engine::Log::Errorf("MOX_SavePref: \"{}\" holds JSON that does not parse ({}); using the default", key, error);
    return DefaultRecords(defaultCount);
  }
  // A text that parses is returned as it is, even when its list has no records, so callers must
  // not count on getting `defaultCount` entries.
  return list;
}

}  // namespace

// ---- stored forms ------------------------------------------------------------------------------

std::vector<int32_t> MOX_SavePref::ParseIntList(const std::string& key, const std::string& text, bool skipEmpty,
                                                DamagedPiece onDamaged, int32_t filler) {
  std::vector<int32_t> list;
  // The pieces are views into `text`, not copies. They stay valid even when ReadList passes a
  // temporary string, because that lives until this call has returned.
  for (std::string_view piece : MOX_NumberText::Split(text, '|')) {
    // Tested before parsing, because TryParseInt32 rejects an empty piece and it would be logged
    // as damage. "3||5" gives [3, 5] with skipEmpty; without it, Replace and filler 0 give [3, 0,
    // 5] and an error line.
    if (piece.empty() && skipEmpty) continue;
    int32_t value = 0;
    if (MOX_NumberText::TryParseInt32(piece, value)) {
      list.push_back(value);
      continue;
    }
    // Skip shortens the list while Replace keeps its length: "1|x|5" becomes [1, 5], or [1, -1, 5]
    // with filler -1. A number beyond 32 bits, such as 2147483648, lands here as well.
    if (onDamaged == DamagedPiece::Skip) {
      Engine::Log::Errorf("MOX_SavePref: \"{}\" holds \"{}\": piece \"{}\" is not a 32-bit integer; skipped", key,
                          text, piece);
    } else {
      Engine::Log::Errorf("MOX_SavePref: \"{}\" holds \"{}\": piece \"{}\" is not a 32-bit integer; read as {}", key,
                          text, piece, filler);
      list.push_back(filler);
    }
  }
  return list;
}

// The wrapper copies the shared pointers, not the records, so the text shows the records as they
// stand at this moment; later changes need another write.
std::string MOX_SavePref::WriteBrainrotList(const BrainrotList& list) {
  MOX_ListDataBrainrot wrapper;
  wrapper.listBrainrot = list;
  return Engine::Json::Write(wrapper);
}

// Parsing fills a local wrapper first, so `out` keeps its old contents when the text is rejected
// and is replaced as a whole on success.
bool MOX_SavePref::ReadBrainrotList(const std::string& text, BrainrotList& out, std::string& error) {
  MOX_ListDataBrainrot wrapper;
  if (!Engine::Json::Read(text, wrapper, &error)) return false;
  out.clear();
  // A null entry becomes a default record instead of being dropped, so later records keep their
  // index and the caller gets no null pointers.
  for (auto& record : wrapper.listBrainrot) out.push_back(record ? record : std::make_shared<MOX_BrainrotData>());
  return true;
}

// ---- the wallet and the base ---------------------------------------------------------------------

int64_t MOX_SavePref::GetMoney() {
  constexpr int64_t kDefault = 1500;
  // A missing key is the normal state of a new save, so it returns the default without logging. A
  // stored "0" is a valid amount and stays 0.
  if (!Store().HasKey(K::Money)) return kDefault;
  std::string text = Store().GetString(K::Money, "1500");
  int64_t money = 0;
  if (!MOX_NumberText::TryParseInt64(text, money)) {
    Engine::Log::Errorf("MOX_SavePref: \"Money\" holds \"{}\", not a 64-bit integer; using {}", text, kDefault);
    return kDefault;
  }
  // Payers test the wallet before they pay, so it never goes below zero: a negative amount is damage.
  if (money < 0) {
    Engine::Log::Errorf("MOX_SavePref: \"Money\" holds {}, below zero; using {}", money, kDefault);
    return kDefault;
  }
  return money;
}

// Kept as text because the store's integers are 32 bits wide here. The amount is not checked: a
// negative one is written as it is, and the next GetMoney logs it and answers 1500.
void MOX_SavePref::SaveMoney(int64_t money) { Store().SetString(K::Money, std::to_string(money)); }

// A damaged state reads as 2, so "1|x|1" gives [1, 2, 1]: the slot is not treated as already
// unlocked and the third slot keeps its place.
std::vector<int32_t> MOX_SavePref::GetDataBasePutUnlock() {
  return ReadList(K::DataBasePutUnlock, kDefaultBasePutUnlock, true, Piece::Replace, 2);
}
void MOX_SavePref::SetDataBasePutUnlock(const std::vector<int32_t>& listSave) {
  WriteList(K::DataBasePutUnlock, listSave, true);
}

std::vector<int32_t> MOX_SavePref::GetDataIdBrainrotHave() {
  return ReadList(K::DataIdBrainrotHave, "-1", true, Piece::Replace, -1);
}
void MOX_SavePref::SetDataIdBrainrotHave(const std::vector<int32_t>& listSave) {
  WriteList(K::DataIdBrainrotHave, listSave, true);
}

MOX_SavePref::BrainrotList MOX_SavePref::GetDataBrainrotHave() { return ReadRecords(K::DataBrainrotHave, 1); }
// Records and ids sit under separate keys and are saved by separate calls. A caller that changes
// which brainrot a slot holds must write both lists, or index i of one no longer matches index i
// of the other.
void MOX_SavePref::SetDataBrainrotHave(const BrainrotList& listSave) {
  Store().SetString(K::DataBrainrotHave, WriteBrainrotList(listSave));
  Flush();
}

std::optional<MOX_DataItemList> MOX_SavePref::GetDataItemInventoryOwned() {
  std::string text = Store().GetString(K::DataItemInventoryOwned, "");
  if (text.empty()) return std::nullopt;
  // Filled locally, so a list left half read by a failed parse never reaches the caller. An
  // inventory that parses but has no items still returns a value, unlike the nullopt cases.
  MOX_DataItemList list;
  std::string error;
  if (!Engine::Json::Read(text, list, &error)) {
    Engine::Log::Error("Load data failed: DataItemInventoryOwned");
    Engine::Log::Errorf("MOX_SavePref: {}", error);
    return std::nullopt;
  }
  return list;
}
void MOX_SavePref::SetDataItemInventoryOwned(const MOX_DataItemList& list) {
  Store().SetString(K::DataItemInventoryOwned, Engine::Json::Write(list));
  Flush();
}

// ---- progression ------------------------------------------------------------------------------------

int32_t MOX_SavePref::GetDataRebirth() { return GetInt(K::Rebirth, 0); }
void MOX_SavePref::SetDataRebirth(int32_t index) { SetInt(K::Rebirth, index, false); }
int32_t MOX_SavePref::GetSpeedCur() { return GetInt(K::SpeedCur, 0); }
void MOX_SavePref::SetSpeedCur(int32_t value) { SetInt(K::SpeedCur, value, true); }
int32_t MOX_SavePref::GetNumFreeLock() { return GetInt(K::FreeLock, 0); }
// The floor of 0 is applied on writing only, as for the shield and sleep counts: taking one from 0
// passes -1 and stores 0, while the getter returns whatever is stored.
void MOX_SavePref::SetNumFreeLock(int32_t value) { SetInt(K::FreeLock, value < 0 ? 0 : value, true); }
int32_t MOX_SavePref::GetNumFreeShield() { return GetInt(K::FreeShield, 0); }
void MOX_SavePref::SetNumFreeShield(int32_t value) { SetInt(K::FreeShield, value < 0 ? 0 : value, true); }
int32_t MOX_SavePref::GetNumFreeSleep() { return GetInt(K::FreeSleep, 0); }
void MOX_SavePref::SetNumFreeSleep(int32_t value) { SetInt(K::FreeSleep, value < 0 ? 0 : value, true); }

// Ids are matched by value rather than position, so a damaged piece is dropped; a filler would add
// an id that was never collected. The last argument has no effect with Skip.
std::vector<int32_t> MOX_SavePref::GetDataCollected() {
  return ReadList(K::DataCollected, "", true, Piece::Skip, 0);
}
void MOX_SavePref::SetDataCollected(const std::vector<int32_t>& dataCollected) {
  WriteList(K::DataCollected, dataCollected, true);
}
// Empty pieces count here, so "1||2" reads as [1, 0, 2] with an error line, and an empty text,
// which splits into one empty piece, reads as [0].
std::vector<int32_t> MOX_SavePref::GetDataGear() { return ReadList(K::DataGear, "0", false, Piece::Replace, 0); }
void MOX_SavePref::SetDataGear(const std::vector<int32_t>& data) { WriteList(K::DataGear, data, true); }
std::vector<int32_t> MOX_SavePref::GetDataGearAdWatch() {
  return ReadList(K::DataGearAdWatch, "0", false, Piece::Replace, 0);
}
void MOX_SavePref::SetDataGearAdWatch(const std::vector<int32_t>& data) { WriteList(K::DataGearAdWatch, data, true); }
// The default and the filler differ: a missing key gives [1], but a damaged piece reads as 0, so
// "1|x" gives [1, 0].
std::vector<int32_t> MOX_SavePref::GetDataUnlockMinizone() {
  return ReadList(K::DataUnlockMiniZone, "1", true, Piece::Replace, 0);
}
void MOX_SavePref::SetDataUnlockMinizone(const std::vector<int32_t>& listSave) {
  WriteList(K::DataUnlockMiniZone, listSave, true);
}

// ---- looks and settings ---------------------------------------------------------------------------

int32_t MOX_SavePref::GetIdSkin() { return GetInt(K::IdSkin, 0); }
void MOX_SavePref::SetIdSkin(int32_t idSkin) { SetInt(K::IdSkin, idSkin, false); }
std::string MOX_SavePref::GetDataSkin() { return Store().GetString(K::DataSkin, kDefaultSkin); }
void MOX_SavePref::SetDataSkin(const std::string& s) { Store().SetString(K::DataSkin, s); }
// Leaves the key in place with an empty text, whereas ClearData deletes it and so brings the
// default "1|0" back.
void MOX_SavePref::ResetDataSkin() { Store().SetString(K::DataSkin, ""); }
int32_t MOX_SavePref::GetMap() { return GetInt(K::ThemeMap, 0); }
void MOX_SavePref::SetMap(int32_t value) { SetInt(K::ThemeMap, value, true); }
std::string MOX_SavePref::GetDataTheme() { return Store().GetString(K::DataTheme, "1"); }
void MOX_SavePref::SetDataTheme(const std::string& data) {
  Store().SetString(K::DataTheme, data);
  Flush();
}
int32_t MOX_SavePref::GetMusic() { return GetInt(K::Music, 1); }
void MOX_SavePref::SetMusic(int32_t value) { SetInt(K::Music, value, false); }
int32_t MOX_SavePref::GetSfx() { return GetInt(K::Sfx, 1); }
void MOX_SavePref::SetSfx(int32_t value) { SetInt(K::Sfx, value, false); }
bool MOX_SavePref::GetHasRate() { return GetInt(K::HasRate, 0) == 1; }
void MOX_SavePref::SetHasRate(bool value) { SetInt(K::HasRate, value ? 1 : 0, true); }
bool MOX_SavePref::GetSlowMode() { return GetInt(K::SlowMode, 0) == 1; }
void MOX_SavePref::SetSlowMode(bool isSlowMode) { SetInt(K::SlowMode, isSlowMode ? 1 : 0, true); }

bool MOX_SavePref::GetCam() {
  // Entry 13 is read whatever the fetch state: the cached or laid-out value stands until then.
  bool firstPerson = false;
  // The size test must come before index 13 is read. With no manager or too few entries,
  // firstPerson stays false and the default view is third person.
  if (RemoteConfigManager* rc = RemoteConfigManager::Ins; rc && rc->RemoteData.size() > 13) {
    const std::string& text = rc->RemoteData[13].Data;
    if (!RemoteConfigManager::ParseBoolText(text, firstPerson)) {
      Engine::Log::Errorf("MOX_SavePref: remote-configuration entry 13 holds \"{}\", not a boolean; using False",
                          RemoteConfigManager::ShownText(text));
      // Set again so that the result does not depend on what ParseBoolText left in the variable
      // when it failed.
      firstPerson = false;
    }
  }
  // The stored sense is the reverse of the result. With no stored choice and a true entry 13, the
  // default is 1 and this returns false; after SetCam(true) stores 0, it returns true whatever the
  // configuration says.
  return GetInt(K::CamPS, firstPerson ? 1 : 0) == 0;
}
void MOX_SavePref::SetCam(bool isTPS) { SetInt(K::CamPS, isTPS ? 0 : 1, true); }

// ---- tutorial and daily counters ---------------------------------------------------------------------

int32_t MOX_SavePref::GetTutorialPass() { return GetInt(K::TutorialPass, -1); }
void MOX_SavePref::SetTutorialPass(int32_t value) { SetInt(K::TutorialPass, value, true); }
bool MOX_SavePref::GetShowTutUnlockHead() { return GetInt(K::TutUnlockHead, 0) == 1; }
void MOX_SavePref::SetShowTutUnlockHead(bool value) { SetInt(K::TutUnlockHead, value ? 1 : 0, true); }
int32_t MOX_SavePref::GetNumDayPlay() { return GetInt(K::DayRetension, -1); }
void MOX_SavePref::SetNumDayPlay(int32_t num) { SetInt(K::DayRetension, num, true); }
int32_t MOX_SavePref::GetNumCollectDailyRW() { return GetInt(K::DayCollectRetension, -1); }
void MOX_SavePref::SetNumCollectDailyRW(int32_t num) { SetInt(K::DayCollectRetension, num, true); }

// ---- time -------------------------------------------------------------------------------------------------

void MOX_SavePref::SetTimeQuit() {
  Store().SetString(K::LAST_TIME, std::to_string(Engine::Clock::UnixSeconds()));
  Flush();
}

int64_t MOX_SavePref::GetTimeQuit() {
  if (!Store().HasKey(K::LAST_TIME)) return 0;
  std::string text = Store().GetString(K::LAST_TIME, "");
  int64_t stored = 0;
  if (!MOX_NumberText::TryParseInt64(text, stored)) {
    Engine::Log::Errorf("MOX_SavePref: \"LAST_TIME\" holds \"{}\", not a time stamp; treated as missing", text);
    return 0;
  }
  // Unsigned subtraction: a stored value far from now wraps instead of overflowing, and the cut
  // to 32 bits keeps the low bits either way.
  uint64_t diff = static_cast<uint64_t>(Engine::Clock::UnixSeconds()) - static_cast<uint64_t>(stored);
  // With 1000 stored and the clock at 1090, this gives 90. With a stored time 10 seconds ahead,
  // the low bits read as -10 and the result is 0, so the return value lies between 0 and
  // 2147483647.
  int32_t elapsed = static_cast<int32_t>(static_cast<uint32_t>(diff));
  return elapsed > 0 ? elapsed : 0;
}

// The narrowing to float costs precision in long sessions: near 100000 seconds, neighbouring
// values are 1/128 second apart. GetTimePlay returns 0 until this has been called in the current
// run.
void MOX_SavePref::SetTimePlay() { lastTimePlay = static_cast<float>(Engine::Time::GameTime()); }
float MOX_SavePref::GetTimePlay() { return lastTimePlay; }

// ---- reserved accessors ------------------------------------------------------------------------------

int32_t MOX_SavePref::GetTutorial() { return GetInt(K::ShowTutorial, 0); }
void MOX_SavePref::SetTutorial(int32_t value) { SetInt(K::ShowTutorial, value, false); }
std::vector<int32_t> MOX_SavePref::GetDataWorker() {
  return ReadList(K::WorkerData, kDefaultWorker, true, Piece::Replace, -1);
}
void MOX_SavePref::SaveDataWorker(const std::vector<int32_t>& listMap) { WriteList(K::WorkerData, listMap, false); }
// The two default records match the two entries of kDefaultWorker, so both worker lists start at
// the same length.
MOX_SavePref::BrainrotList MOX_SavePref::GetDataWorkerLevel() { return ReadRecords(K::WorkerJSONData, 2); }
void MOX_SavePref::SetDataWorkerLevel(const BrainrotList& listMap) {
  Store().SetString(K::WorkerJSONData, WriteBrainrotList(listMap));
}
int32_t MOX_SavePref::GetHand() { return GetInt(K::Hand, 0); }
std::vector<int32_t> MOX_SavePref::GetDataHand() { return ReadList(K::HandData, kDefaultHand, true, Piece::Replace, 0); }
void MOX_SavePref::SaveDatahand(const std::vector<int32_t>& listHand) { WriteList(K::HandData, listHand, false); }
int32_t MOX_SavePref::GetWing() { return GetInt(K::Wing, -1); }
void MOX_SavePref::SaveWing(int32_t wing) { SetInt(K::Wing, wing, false); }
std::vector<int32_t> MOX_SavePref::GetDataWing() { return ReadList(K::WingData, kDefaultWing, true, Piece::Replace, 0); }
void MOX_SavePref::SaveDataWing(const std::vector<int32_t>& listHand) { WriteList(K::WingData, listHand, false); }
int32_t MOX_SavePref::GetFloorUnlocked() { return GetInt(K::Floor, 0); }
void MOX_SavePref::SetFloorUnlock(int32_t floor) { SetInt(K::Floor, floor, false); }
int32_t MOX_SavePref::GetTimeSave() { return GetInt(K::TimeSave, 0); }
void MOX_SavePref::SetTimeSave() { SetInt(K::TimeSave, MOX_ConstName::GetTimeCur(), false); }
int32_t MOX_SavePref::GetStarRate() { return GetInt(K::StarRate, 0); }
void MOX_SavePref::SetStarRate(int32_t star) { SetInt(K::StarRate, star, false); }
// Getter and setter have opposite senses: a missing key or a stored 0 means true, and
// SetFirstLogin(1) turns it false. GetNewGame and SetNewGame work the same way.
bool MOX_SavePref::GetFirstLogin() { return GetInt(K::FirstLogin, 0) == 0; }
void MOX_SavePref::SetFirstLogin(int32_t value) { SetInt(K::FirstLogin, value, false); }
bool MOX_SavePref::GetNewGame() { return GetInt(K::NewGame, 0) == 0; }
void MOX_SavePref::SetNewGame(int32_t value) { SetInt(K::NewGame, value, false); }
std::vector<int32_t> MOX_SavePref::GetDataSpecialCollected() {
  return ReadList(K::DataSpecialCollected, "", true, Piece::Skip, 0);
}
void MOX_SavePref::SetDataSpecialCollected(const std::vector<int32_t>& data) {
  WriteList(K::DataSpecialCollected, data, true);
}
std::vector<int32_t> MOX_SavePref::GetDataGoldCollected() {
  return ReadList(K::DataGoldCollected, "", true, Piece::Skip, 0);
}
void MOX_SavePref::SetDataGoldCollected(const std::vector<int32_t>& data) { WriteList(K::DataGoldCollected, data, true); }
bool MOX_SavePref::GetUnlockBasement() { return GetInt(K::UnlockBasement, 0) == 1; }
void MOX_SavePref::SetUnlockBasement(bool isUnlock) { SetInt(K::UnlockBasement, isUnlock ? 1 : 0, true); }
int32_t MOX_SavePref::GetNumBrainrotPray() { return GetInt(K::NumBrainrotPray, 0); }
void MOX_SavePref::SetNumBrainrotPray(int32_t num) { SetInt(K::NumBrainrotPray, num, true); }
int32_t MOX_SavePref::GetDay() { return GetInt(K::Day, 0); }
void MOX_SavePref::SetDay(int32_t day) { SetInt(K::Day, day, true); }
int32_t MOX_SavePref::GetTimeNextDay() { return GetInt(K::TimeNextDay, 100); }
void MOX_SavePref::SetTimeNextDay(int32_t time) { SetInt(K::TimeNextDay, time, true); }
// One number covers all days up to it: after SetTutorialDay(2), days 0 to 2 are true and day 3 is
// false. Storing a lower day later makes the higher ones false again.
bool MOX_SavePref::GetTutorialDay(int32_t day) { return GetInt(K::TutorialDay, -1) >= day; }
void MOX_SavePref::SetTutorialDay(int32_t day) { SetInt(K::TutorialDay, day, true); }
float MOX_SavePref::GetLuckyPoint() { return Store().GetFloat(K::LuckyPoint, 0.f); }
void MOX_SavePref::SetLuckyPoint(float value) {
  Store().SetFloat(K::LuckyPoint, value);
  Flush();
}
int32_t MOX_SavePref::GetNumTicketLuckyBlock() { return GetInt(K::NumTicketLuckyBlock, 0); }
void MOX_SavePref::SetNumTicketLuckyBlock(int32_t value) { SetInt(K::NumTicketLuckyBlock, value, true); }
int32_t MOX_SavePref::GetNumGuaranteedGold() { return GetInt(K::NumGuaranteedGold, 50); }
void MOX_SavePref::SetNumGuaranteedGold(int32_t value) { SetInt(K::NumGuaranteedGold, value, true); }
// Each mode has its own key, made by appending the decimal id to the prefix, so the getter and
// setter must build it in the same way.
bool MOX_SavePref::GetIsPlayMode(int32_t idMode) { return GetInt(K::PlayMode + std::to_string(idMode), 0) == 1; }
void MOX_SavePref::SetIsPlayMode(int32_t idMode) { SetInt(K::PlayMode + std::to_string(idMode), 1, false); }

void MOX_SavePref::ClearData() {
  // Holds pointers to the key constants, so no strings are copied. A key added to the class
  // survives ClearData unless it is listed here too.
  static const std::string* const kKeys[] = {
      &K::IdSkin,   &K::DataSkin,        &K::WorkerData,    &K::WorkerJSONData,       &K::Money,
      &K::Hand,     &K::HandData,        &K::Wing,          &K::WingData,             &K::Floor,
      &K::TimeSave, &K::Rebirth,         &K::DataItemUI,    &K::MaxRebirth,           &K::DataCollected,
      &K::DataSpecialCollected, &K::UnlockBasement, &K::NumBrainrotPray, &K::DataGear, &K::FreeLock,
      &K::FreeShield, &K::FreeSleep,     &K::LuckyPoint,    &K::NumTicketLuckyBlock,
  };
  // Once a key is gone its getter falls back to its default, so GetMoney answers 1500 again. The
  // in-memory lastTimePlay is not touched.
  for (const std::string* key : kKeys) Store().DeleteKey(*key);
}

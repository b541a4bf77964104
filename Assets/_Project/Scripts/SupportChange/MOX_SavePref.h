#pragma once
// MOX_SavePref — the game's one typed front of the preference store (Engine::PrefStore): one read
// and one write operation per stored datum, each with its key, default and flush behaviour.
// "Flush" means Engine::PrefStore::Instance().Save() right after the write; writes without a
// flush reach the disk with the store's own auto-save, the next flushing write, or at quit.
//
// Stored forms: ints and floats natively; money and the quit time stamp as signed 64-bit decimal
// text; lists of ints as decimal texts joined with "|" (the empty list is the empty text); lists
// of brainrot records as the JSON of a MOX_ListDataBrainrot; the inventory as the JSON of a
// MOX_DataItemList.
//
// Damaged stored values never crash a reader; each logs one Engine::Log::Error line naming the
// key and the text, and then:
//   - money text that is not a signed 64-bit decimal: the default 1500;
//   - quit time stamp that is not one: treated as missing (0 seconds away);
//   - a list piece that is not a 32-bit decimal integer: in lists indexed by position (slot
//     states, slot brainrot ids, gear states and ad counts, mini zones, and the reserved
//     worker/hand/wing lists) the piece reads as that list's "nothing here" value, so later
//     positions keep their place (slot states 2 = locked, brainrot ids -1 = empty slot, the
//     others 0); in lists of collected ids the piece is skipped;
//   - record-list JSON that does not parse: the reader's default (one default record for the
//     base, two for the reserved worker list);
//   - inventory JSON that does not parse: "Load data failed: DataItemInventoryOwned" and no list.
// Empty pieces are skipped by every list reader except those of "DataGear" and
// "DataGearAdWatch", which read every piece (so an empty piece there counts as damaged).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Data/MOX_BrainrotData.h"
#include "Data/MOX_DataItemList.h"

class MOX_SavePref {
 public:
  using BrainrotList = std::vector<std::shared_ptr<MOX_BrainrotData>>;

  /// Engine game time (seconds since start) recorded by SetTimePlay; not persisted.
  static inline float lastTimePlay = 0.f;

  // ---- the wallet and the base ------------------------------------------------------------
  /// "Money", default 1500.
  static int64_t GetMoney();
  /// No flush.
  static void SaveMoney(int64_t money);
  /// "DataBasePutUnlock": slot states by slot index (1 unlocked, 2 unlockable); default eight 1s
  /// then two 2s.
  static std::vector<int32_t> GetDataBasePutUnlock();
  static void SetDataBasePutUnlock(const std::vector<int32_t>& listSave);
  /// "DataIdBrainrotHave": brainrot id per slot index, -1 = empty; default [-1].
  static std::vector<int32_t> GetDataIdBrainrotHave();
  static void SetDataIdBrainrotHave(const std::vector<int32_t>& listSave);
  /// "DataBrainrotHave": the record per slot index, parallel to the ids. Missing or empty text
  /// gives one default record; every call returns new records.
  static BrainrotList GetDataBrainrotHave();
  static void SetDataBrainrotHave(const BrainrotList& listSave);
  /// "DataItemInventoryOwned": no list when missing, empty or damaged.
  static std::optional<MOX_DataItemList> GetDataItemInventoryOwned();
  static void SetDataItemInventoryOwned(const MOX_DataItemList& list);

  // ---- progression ---------------------------------------------------------------------------
  /// "Rebirth", default 0, no flush.
  static int32_t GetDataRebirth();
  static void SetDataRebirth(int32_t index);
  /// "SpeedCur", default 0.
  static int32_t GetSpeedCur();
  static void SetSpeedCur(int32_t value);
  /// "FreeLock" / "FreeShield" / "FreeSleep", default 0; a negative value is stored as 0.
  static int32_t GetNumFreeLock();
  static void SetNumFreeLock(int32_t value);
  static int32_t GetNumFreeShield();
  static void SetNumFreeShield(int32_t value);
  static int32_t GetNumFreeSleep();
  static void SetNumFreeSleep(int32_t value);
  /// "DataCollected": ids in the collection book; default empty.
  static std::vector<int32_t> GetDataCollected();
  static void SetDataCollected(const std::vector<int32_t>& dataCollected);
  /// "DataGear" / "DataGearAdWatch": per gear item; default [0]; every piece is read.
  static std::vector<int32_t> GetDataGear();
  static void SetDataGear(const std::vector<int32_t>& data);
  static std::vector<int32_t> GetDataGearAdWatch();
  static void SetDataGearAdWatch(const std::vector<int32_t>& data);
  /// "DataUnlockMiniZone": per mini zone; default [1].
  static std::vector<int32_t> GetDataUnlockMinizone();
  static void SetDataUnlockMinizone(const std::vector<int32_t>& listSave);

  // ---- looks and settings -------------------------------------------------------------------
  /// "IdSkin", default 0, no flush.
  static int32_t GetIdSkin();
  static void SetIdSkin(int32_t idSkin);
  /// "DataSkin" as raw text, default "1|0", no flush; ResetDataSkin stores the empty text.
  static std::string GetDataSkin();
  static void SetDataSkin(const std::string& s);
  static void ResetDataSkin();
  /// "ThemeMap", default 0.
  static int32_t GetMap();
  static void SetMap(int32_t value);
  /// "DataTheme" as raw text, default "1".
  static std::string GetDataTheme();
  static void SetDataTheme(const std::string& data);
  /// "Music" / "Sfx", default 1 (on), no flush.
  static int32_t GetMusic();
  static void SetMusic(int32_t value);
  static int32_t GetSfx();
  static void SetSfx(int32_t value);
  /// "HasRate": true when 1.
  static bool GetHasRate();
  static void SetHasRate(bool value);
  /// "SlowMode": true when 1.
  static bool GetSlowMode();
  static void SetSlowMode(bool isSlowMode);
  /// "CamPS": true (third-person view) when the stored value is 0. Until the player chooses, the
  /// default is 1 when remote-configuration entry 13 reads as true (first-person), else 0.
  static bool GetCam();
  /// Stores 0 when isTPS, else 1.
  static void SetCam(bool isTPS);

  // ---- tutorial and daily counters ------------------------------------------------------------
  /// "TutorialPass": last tutorial step passed, default -1.
  static int32_t GetTutorialPass();
  static void SetTutorialPass(int32_t value);
  /// "TutUnlockHead": true when 1.
  static bool GetShowTutUnlockHead();
  static void SetShowTutUnlockHead(bool value);
  /// "DayRetension", default -1.
  static int32_t GetNumDayPlay();
  static void SetNumDayPlay(int32_t num);
  /// "DayCollectRetension", default -1.
  static int32_t GetNumCollectDailyRW();
  static void SetNumCollectDailyRW(int32_t num);

  // ---- time ---------------------------------------------------------------------------------------
  /// Stores the current UTC time as whole Unix seconds under "LAST_TIME", then flushes.
  static void SetTimeQuit();
  /// Seconds since the stored quit (cut to 32 bits); 0 when none is stored, it lies in the future,
  /// or it is damaged.
  static int64_t GetTimeQuit();
  /// lastTimePlay = the engine's game time since start.
  static void SetTimePlay();
  static float GetTimePlay();

  // ---- reserved accessors: no part of the game calls them; they keep their keys taken ----------
  static int32_t GetTutorial();                                  // "ShowTutorial", 0
  static void SetTutorial(int32_t value);                        // no flush
  static std::vector<int32_t> GetDataWorker();                   // "WorkerData", [-1, -1]
  static void SaveDataWorker(const std::vector<int32_t>& listMap);  // no flush
  /// "WorkerLevelData": the empty text (also the default) gives two default records.
  static BrainrotList GetDataWorkerLevel();
  static void SetDataWorkerLevel(const BrainrotList& listMap);   // no flush
  static int32_t GetHand();                                      // "Hand", 0
  static std::vector<int32_t> GetDataHand();                     // "HandData", [1, 0, 0, 0, 0]
  static void SaveDatahand(const std::vector<int32_t>& listHand);  // no flush
  static int32_t GetWing();                                      // "Wing", -1
  static void SaveWing(int32_t wing);                            // no flush
  static std::vector<int32_t> GetDataWing();                     // "WingData", [0, 0, 0, 0, 0]
  static void SaveDataWing(const std::vector<int32_t>& listHand);  // no flush
  static int32_t GetFloorUnlocked();                             // "Floor", 0
  static void SetFloorUnlock(int32_t floor);                     // no flush
  static int32_t GetTimeSave();                                  // "TimeSave", 0
  static void SetTimeSave();                                     // stores GetTimeCur(); no flush
  static int32_t GetStarRate();                                  // "StarRate", 0
  static void SetStarRate(int32_t star);                         // no flush
  static bool GetFirstLogin();                                   // "FirstLogin": true when 0
  static void SetFirstLogin(int32_t value);                      // no flush
  static bool GetNewGame();                                      // "NewGame": true when 0
  static void SetNewGame(int32_t value);                         // no flush
  static std::vector<int32_t> GetDataSpecialCollected();         // "DataSpecialCollected", empty
  static void SetDataSpecialCollected(const std::vector<int32_t>& data);
  static std::vector<int32_t> GetDataGoldCollected();            // "DataGoldCollected", empty
  static void SetDataGoldCollected(const std::vector<int32_t>& data);
  static bool GetUnlockBasement();                               // "UnlockBasement": true when 1
  static void SetUnlockBasement(bool isUnlock);
  static int32_t GetNumBrainrotPray();                           // "NumBrainrotPray", 0
  static void SetNumBrainrotPray(int32_t num);
  static int32_t GetDay();                                       // "Day", 0
  static void SetDay(int32_t day);
  static int32_t GetTimeNextDay();                               // "TimeNextDay", 100
  static void SetTimeNextDay(int32_t time);
  /// "TutorialDay" (default -1): true when the stored value is at least `day`.
  static bool GetTutorialDay(int32_t day);
  static void SetTutorialDay(int32_t day);
  static float GetLuckyPoint();                                  // "LuckyPoint", 0
  static void SetLuckyPoint(float value);
  static int32_t GetNumTicketLuckyBlock();                       // "NumTicketLuckyBlock", 0
  static void SetNumTicketLuckyBlock(int32_t value);
  static int32_t GetNumGuaranteedGold();                         // "NumGuaranteedGold", 50
  static void SetNumGuaranteedGold(int32_t value);
  /// "PlayMode<id>": true when 1. SetIsPlayMode stores 1 (no flush).
  static bool GetIsPlayMode(int32_t idMode);
  static void SetIsPlayMode(int32_t idMode);

  /// Deletes the skin, worker, money, hand, wing, floor, time, rebirth, collection, gear, booster
  /// and lucky keys (in a fixed order); leaves every other key. No flush.
  static void ClearData();

  // ---- stored forms, shared with the parts that split and join texts themselves --------------
  /// How a list reader treats a piece that is not a 32-bit decimal integer.
  enum class DamagedPiece { Skip, Replace };
  /// Parses a "|"-joined list read from `key`: empty pieces are skipped when skipEmpty; a damaged
  /// piece logs an error and is skipped or read as `filler`.
  static std::vector<int32_t> ParseIntList(const std::string& key, const std::string& text, bool skipEmpty,
                                           DamagedPiece onDamaged, int32_t filler);
  /// Text of a record list: {"listBrainrot":[...]}.
  static std::string WriteBrainrotList(const BrainrotList& list);
  /// Reads a record list; false (with `error`) when the text does not parse.
  static bool ReadBrainrotList(const std::string& text, BrainrotList& out, std::string& error);
};

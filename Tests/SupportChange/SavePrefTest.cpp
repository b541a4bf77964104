// The save store: defaults of a fresh install, stored forms and flushes of every write, the list
// and record forms, damaged stored values, the quit time stamp, the camera default from the
// remote configuration, and ClearData.
#include "SupportChange/MOX_SavePref.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <limits>

#include "Engine/Core/Clock.h"
#include "Engine/Core/Object.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"
#include "SupportChange/MOX_ConstName.h"
#include "Tests/SupportChange/SavePrefFixture.h"

namespace {

using S = MOX_SavePref;
using Ints = std::vector<int32_t>;

// Renders a list as "[1,2]" so that tables can compare getters of different return types as text.
// The comma is put before each element but the first, and an empty list gives "[]", which stays
// distinct from "[0]" and "[-1]".
std::string Text(const Ints& v) {
  std::string s = "[";
  for (size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + std::to_string(v[i]);
  return s + "]";
}
// The getter's own return type picks the overload. Pass a std::string and not a bare literal for
// text: a const char* converts to bool in preference to std::string, so it would land here and
// print "true".
std::string Text(bool b) { return b ? "true" : "false"; }
std::string Text(int64_t v) { return std::to_string(v); }
std::string Text(int32_t v) { return std::to_string(v); }
// std::to_string prints six decimals, so 2.5f becomes "2.500000". Tables therefore write
// Text(2.5f) as the expected value and do not spell the digits out.
std::string Text(float v) { return std::to_string(v); }
// The quotes keep an empty string visible in a failure message and tell the text "1" of
// GetDataTheme from the number 1 of GetMusic.
std::string Text(const std::string& s) { return "\"" + s + "\""; }

class SavePrefTest : public SavePrefFixture {};

// ---- a fresh install ------------------------------------------------------------------------

TEST_F(SavePrefTest, FreshInstallReadsTheDefaults) {
  // Each read is wrapped in a function that returns text, so getters of every type fit one table,
  // and nothing is read until the loop runs against the empty store.
  struct Case {
    const char* what;
    std::function<std::string()> read;
    std::string expected;
  };
  // A literal in the expected column is the reader's fallback when its key is missing. Note the
  // ones that are not zero or empty: 1500 for the wallet, 100 for the next day, 50 for guaranteed
  // gold, and -1 where 0 is already a real value, as with GetWing. GetTutorialDay(-1) is true
  // because the day asked for equals the fallback or lies below it, while day 0 is still false.
  const Case cases[] = {
      {"GetMoney", [] { return Text(S::GetMoney()); }, "1500"},
      {"GetDataBasePutUnlock", [] { return Text(S::GetDataBasePutUnlock()); }, "[1,1,1,1,1,1,1,1,2,2]"},
      {"GetDataIdBrainrotHave", [] { return Text(S::GetDataIdBrainrotHave()); }, "[-1]"},
      {"GetDataRebirth", [] { return Text(S::GetDataRebirth()); }, "0"},
      {"GetSpeedCur", [] { return Text(S::GetSpeedCur()); }, "0"},
      {"GetNumFreeLock", [] { return Text(S::GetNumFreeLock()); }, "0"},
      {"GetNumFreeShield", [] { return Text(S::GetNumFreeShield()); }, "0"},
      {"GetNumFreeSleep", [] { return Text(S::GetNumFreeSleep()); }, "0"},
      {"GetDataCollected", [] { return Text(S::GetDataCollected()); }, "[]"},
      {"GetDataGear", [] { return Text(S::GetDataGear()); }, "[0]"},
      {"GetDataGearAdWatch", [] { return Text(S::GetDataGearAdWatch()); }, "[0]"},
      {"GetDataUnlockMinizone", [] { return Text(S::GetDataUnlockMinizone()); }, "[1]"},
      {"GetIdSkin", [] { return Text(S::GetIdSkin()); }, "0"},
      {"GetDataSkin", [] { return Text(S::GetDataSkin()); }, "\"1|0\""},
      {"GetMap", [] { return Text(S::GetMap()); }, "0"},
      {"GetDataTheme", [] { return Text(S::GetDataTheme()); }, "\"1\""},
      {"GetMusic", [] { return Text(S::GetMusic()); }, "1"},
      {"GetSfx", [] { return Text(S::GetSfx()); }, "1"},
      {"GetHasRate", [] { return Text(S::GetHasRate()); }, "false"},
      {"GetSlowMode", [] { return Text(S::GetSlowMode()); }, "false"},
      {"GetCam (no remote configuration)", [] { return Text(S::GetCam()); }, "true"},
      {"GetTutorialPass", [] { return Text(S::GetTutorialPass()); }, "-1"},
      {"GetShowTutUnlockHead", [] { return Text(S::GetShowTutUnlockHead()); }, "false"},
      {"GetNumDayPlay", [] { return Text(S::GetNumDayPlay()); }, "-1"},
      {"GetNumCollectDailyRW", [] { return Text(S::GetNumCollectDailyRW()); }, "-1"},
      {"GetTimeQuit", [] { return Text(S::GetTimeQuit()); }, "0"},
      {"GetTutorial", [] { return Text(S::GetTutorial()); }, "0"},
      {"GetDataWorker", [] { return Text(S::GetDataWorker()); }, "[-1,-1]"},
      {"GetHand", [] { return Text(S::GetHand()); }, "0"},
      {"GetDataHand", [] { return Text(S::GetDataHand()); }, "[1,0,0,0,0]"},
      {"GetWing", [] { return Text(S::GetWing()); }, "-1"},
      {"GetDataWing", [] { return Text(S::GetDataWing()); }, "[0,0,0,0,0]"},
      {"GetFloorUnlocked", [] { return Text(S::GetFloorUnlocked()); }, "0"},
      {"GetTimeSave", [] { return Text(S::GetTimeSave()); }, "0"},
      {"GetStarRate", [] { return Text(S::GetStarRate()); }, "0"},
      {"GetFirstLogin", [] { return Text(S::GetFirstLogin()); }, "true"},
      {"GetNewGame", [] { return Text(S::GetNewGame()); }, "true"},
      {"GetDataSpecialCollected", [] { return Text(S::GetDataSpecialCollected()); }, "[]"},
      {"GetDataGoldCollected", [] { return Text(S::GetDataGoldCollected()); }, "[]"},
      {"GetUnlockBasement", [] { return Text(S::GetUnlockBasement()); }, "false"},
      {"GetNumBrainrotPray", [] { return Text(S::GetNumBrainrotPray()); }, "0"},
      {"GetDay", [] { return Text(S::GetDay()); }, "0"},
      {"GetTimeNextDay", [] { return Text(S::GetTimeNextDay()); }, "100"},
      {"GetTutorialDay(-1)", [] { return Text(S::GetTutorialDay(-1)); }, "true"},
      {"GetTutorialDay(0)", [] { return Text(S::GetTutorialDay(0)); }, "false"},
      {"GetLuckyPoint", [] { return Text(S::GetLuckyPoint()); }, Text(0.f)},
      {"GetNumTicketLuckyBlock", [] { return Text(S::GetNumTicketLuckyBlock()); }, "0"},
      {"GetNumGuaranteedGold", [] { return Text(S::GetNumGuaranteedGold()); }, "50"},
      {"GetIsPlayMode(3)", [] { return Text(S::GetIsPlayMode(3)); }, "false"},
  };
  // EXPECT and not ASSERT, so one wrong default does not hide the rows after it; the getter's name
  // is printed to identify the row.
  for (const Case& c : cases) EXPECT_EQ(c.read(), c.expected) << c.what;
  // A missing inventory reads as no list at all, which callers can tell from an empty list. It is
  // checked apart from the table because Text has no form for an optional.
  EXPECT_FALSE(S::GetDataItemInventoryOwned().has_value());
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty vector.
  EXPECT_TRUE(errors.empty()) << errors.front();
  // This has to come after all the reads: a getter that stored its fallback would leave an entry
  // here and would turn a default into saved data.
  EXPECT_TRUE(Store().Entries().empty()) << "reading must not write";
}

// The id list and the record list describe the same slots by index, so their defaults must have
// the same length: one entry, with id -1 beside a blank record.
TEST_F(SavePrefTest, FreshBaseHoldsOneEmptySlotEntry) {
  Ints ids = S::GetDataIdBrainrotHave();
  S::BrainrotList records = S::GetDataBrainrotHave();
  // The size checks are ASSERTs because the lines below index element 0; going on with an empty
  // list would be undefined behaviour.
  ASSERT_EQ(ids.size(), 1u);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(ids[0], -1);
  ASSERT_NE(records[0], nullptr);
  EXPECT_TRUE(records[0]->nameBrainrot.empty());
  EXPECT_EQ(records[0]->level, 0);
  EXPECT_FLOAT_EQ(records[0]->upgradeMulti, 0.1f);
  // Two level records match the two entries of the default worker list, "[-1,-1]".
  EXPECT_EQ(S::GetDataWorkerLevel().size(), 2u);
}

// ---- writes: stored value and flush ----------------------------------------------------------

TEST_F(SavePrefTest, EveryWriteStoresItsFormAndFlushesAsDocumented) {
  // One row per setter. The key is written out as text because it often differs from the method's
  // name (SetMap stores under ThemeMap, SetNumDayPlay under DayRetension), and changing a key
  // would orphan the value in existing saves.
  struct Case {
    const char* key;
    std::function<void()> write;
    std::function<std::string()> read;
    std::string expectedRead;
    // True when the setter saves the store itself; false when it leaves its write pending for a
    // later save.
    bool flushes;
  };
  // Some rows read back something other than the argument: SetFirstLogin(1) and SetNewGame(1) make
  // their getters return false, and SetIsPlayMode(3) puts its argument into the key, PlayMode3, so
  // each mode has a key of its own. Written values differ from the fresh-install defaults, so a
  // setter that did nothing would not pass.
  const Case cases[] = {
      {"Money", [] { S::SaveMoney(42); }, [] { return Text(S::GetMoney()); }, "42", false},
      {"DataBasePutUnlock", [] { S::SetDataBasePutUnlock({1, 2, 1}); }, [] { return Text(S::GetDataBasePutUnlock()); },
       "[1,2,1]", true},
      {"DataIdBrainrotHave", [] { S::SetDataIdBrainrotHave({-1, 7}); }, [] { return Text(S::GetDataIdBrainrotHave()); },
       "[-1,7]", true},
      {"Rebirth", [] { S::SetDataRebirth(3); }, [] { return Text(S::GetDataRebirth()); }, "3", false},
      {"SpeedCur", [] { S::SetSpeedCur(9); }, [] { return Text(S::GetSpeedCur()); }, "9", true},
      {"FreeLock", [] { S::SetNumFreeLock(2); }, [] { return Text(S::GetNumFreeLock()); }, "2", true},
      {"FreeShield", [] { S::SetNumFreeShield(4); }, [] { return Text(S::GetNumFreeShield()); }, "4", true},
      {"FreeSleep", [] { S::SetNumFreeSleep(1); }, [] { return Text(S::GetNumFreeSleep()); }, "1", true},
      {"DataCollected", [] { S::SetDataCollected({5, 9}); }, [] { return Text(S::GetDataCollected()); }, "[5,9]", true},
      {"DataGear", [] { S::SetDataGear({0, 1, 2}); }, [] { return Text(S::GetDataGear()); }, "[0,1,2]", true},
      {"DataGearAdWatch", [] { S::SetDataGearAdWatch({3}); }, [] { return Text(S::GetDataGearAdWatch()); }, "[3]", true},
      {"DataUnlockMiniZone", [] { S::SetDataUnlockMinizone({1, 0, 1}); },
       [] { return Text(S::GetDataUnlockMinizone()); }, "[1,0,1]", true},
      {"IdSkin", [] { S::SetIdSkin(2); }, [] { return Text(S::GetIdSkin()); }, "2", false},
      {"DataSkin", [] { S::SetDataSkin("1|1|0"); }, [] { return Text(S::GetDataSkin()); }, "\"1|1|0\"", false},
      {"ThemeMap", [] { S::SetMap(2); }, [] { return Text(S::GetMap()); }, "2", true},
      {"DataTheme", [] { S::SetDataTheme("1|0|1"); }, [] { return Text(S::GetDataTheme()); }, "\"1|0|1\"", true},
      {"Music", [] { S::SetMusic(0); }, [] { return Text(S::GetMusic()); }, "0", false},
      {"Sfx", [] { S::SetSfx(0); }, [] { return Text(S::GetSfx()); }, "0", false},
      {"HasRate", [] { S::SetHasRate(true); }, [] { return Text(S::GetHasRate()); }, "true", true},
      {"SlowMode", [] { S::SetSlowMode(true); }, [] { return Text(S::GetSlowMode()); }, "true", true},
      {"CamPS", [] { S::SetCam(false); }, [] { return Text(S::GetCam()); }, "false", true},
      {"TutorialPass", [] { S::SetTutorialPass(4); }, [] { return Text(S::GetTutorialPass()); }, "4", true},
      {"TutUnlockHead", [] { S::SetShowTutUnlockHead(true); }, [] { return Text(S::GetShowTutUnlockHead()); }, "true",
       true},
      {"DayRetension", [] { S::SetNumDayPlay(2); }, [] { return Text(S::GetNumDayPlay()); }, "2", true},
      {"DayCollectRetension", [] { S::SetNumCollectDailyRW(1); }, [] { return Text(S::GetNumCollectDailyRW()); }, "1",
       true},
      {"ShowTutorial", [] { S::SetTutorial(1); }, [] { return Text(S::GetTutorial()); }, "1", false},
      {"WorkerData", [] { S::SaveDataWorker({4, 5}); }, [] { return Text(S::GetDataWorker()); }, "[4,5]", false},
      {"HandData", [] { S::SaveDatahand({0, 1}); }, [] { return Text(S::GetDataHand()); }, "[0,1]", false},
      {"Wing", [] { S::SaveWing(3); }, [] { return Text(S::GetWing()); }, "3", false},
      {"WingData", [] { S::SaveDataWing({1}); }, [] { return Text(S::GetDataWing()); }, "[1]", false},
      {"Floor", [] { S::SetFloorUnlock(2); }, [] { return Text(S::GetFloorUnlocked()); }, "2", false},
      {"StarRate", [] { S::SetStarRate(5); }, [] { return Text(S::GetStarRate()); }, "5", false},
      {"FirstLogin", [] { S::SetFirstLogin(1); }, [] { return Text(S::GetFirstLogin()); }, "false", false},
      {"NewGame", [] { S::SetNewGame(1); }, [] { return Text(S::GetNewGame()); }, "false", false},
      {"DataSpecialCollected", [] { S::SetDataSpecialCollected({8}); },
       [] { return Text(S::GetDataSpecialCollected()); }, "[8]", true},
      {"DataGoldCollected", [] { S::SetDataGoldCollected({9, 1}); }, [] { return Text(S::GetDataGoldCollected()); },
       "[9,1]", true},
      {"UnlockBasement", [] { S::SetUnlockBasement(true); }, [] { return Text(S::GetUnlockBasement()); }, "true", true},
      {"NumBrainrotPray", [] { S::SetNumBrainrotPray(6); }, [] { return Text(S::GetNumBrainrotPray()); }, "6", true},
      {"Day", [] { S::SetDay(3); }, [] { return Text(S::GetDay()); }, "3", true},
      {"TimeNextDay", [] { S::SetTimeNextDay(7); }, [] { return Text(S::GetTimeNextDay()); }, "7", true},
      {"TutorialDay", [] { S::SetTutorialDay(2); }, [] { return Text(S::GetTutorialDay(2)); }, "true", true},
      {"LuckyPoint", [] { S::SetLuckyPoint(2.5f); }, [] { return Text(S::GetLuckyPoint()); }, Text(2.5f), true},
      {"NumTicketLuckyBlock", [] { S::SetNumTicketLuckyBlock(2); }, [] { return Text(S::GetNumTicketLuckyBlock()); },
       "2", true},
      {"NumGuaranteedGold", [] { S::SetNumGuaranteedGold(12); }, [] { return Text(S::GetNumGuaranteedGold()); }, "12",
       true},
      {"PlayMode3", [] { S::SetIsPlayMode(3); }, [] { return Text(S::GetIsPlayMode(3)); }, "true", false},
  };
  for (const Case& c : cases) {
    // Deletions count as pending writes too, so the save must follow the delete. It brings the
    // count to zero, and whatever is pending after the row's write comes from that write alone.
    Store().DeleteAll();
    Store().Save();
    c.write();
    EXPECT_TRUE(Store().HasKey(c.key)) << c.key;
    // Checked before the read, so only the setter can have changed the count. A setter that does
    // not flush must leave exactly one pending key: with SaveMoney(42) the count goes from 0 to 1,
    // with SetSpeedCur(9) it is back at 0.
    EXPECT_EQ(Store().PendingCount(), c.flushes ? 0 : 1) << c.key << (c.flushes ? " should flush" : " should not");
    // Rows that do not flush must read back as well: a pending value is already visible to getters
    // before it is saved.
    EXPECT_EQ(c.read(), c.expectedRead) << c.key;
  }
  EXPECT_TRUE(errors.empty());
}

// Pins the exact text in the store, which a round trip alone would not catch: a writer and reader
// changed together would still agree with each other but could no longer read older saves.
TEST_F(SavePrefTest, StoredTextForms) {
  struct Case {
    const char* key;
    std::function<void()> write;
    std::string stored;
  };
  // Money is plain decimal text and lists are joined by '|', so {-1, 12, -1} becomes "-1|12|-1".
  // The smallest int64 is written as it stands, although GetMoney refuses negative amounts when it
  // reads. An empty list is stored as "", so its key exists and the reader does not fall back to
  // the fresh-install default.
  const Case cases[] = {
      {"Money", [] { S::SaveMoney(std::numeric_limits<int64_t>::min()); }, "-9223372036854775808"},
      {"Money", [] { S::SaveMoney(9000000000LL); }, "9000000000"},
      {"DataBasePutUnlock", [] { S::SetDataBasePutUnlock({1, 1, 2}); }, "1|1|2"},
      {"DataIdBrainrotHave", [] { S::SetDataIdBrainrotHave({-1, 12, -1}); }, "-1|12|-1"},
      {"DataCollected", [] { S::SetDataCollected({}); }, ""},
      {"DataGear", [] { S::SetDataGear({7}); }, "7"},
      {"DataSkin", [] { S::ResetDataSkin(); }, ""},
  };
  for (const Case& c : cases) {
    c.write();
    // The fallback "<missing>" separates an absent key from a stored empty string, which two of
    // the rows expect.
    EXPECT_EQ(Store().GetString(c.key, "<missing>"), c.stored) << c.key;
  }
}

TEST_F(SavePrefTest, MoneyRoundTripsTheWholeRange) {
  // 16777217 is 2^24 + 1, the first whole number a 32-bit float cannot hold, so a detour through
  // float would show up as 16777216. The largest int64 does the same for a detour through 32-bit
  // integers or double, and 0 shows that an empty wallet is not mistaken for a missing one and
  // given 1500.
  for (int64_t money : {int64_t{0}, int64_t{1}, int64_t{1500}, int64_t{16777217}, std::numeric_limits<int64_t>::max()}) {
    S::SaveMoney(money);
    EXPECT_EQ(S::GetMoney(), money);
  }
}

// The three booster counts never go below zero, and the limit is applied on writing, so the stored
// value is already valid for whoever reads the key directly.
TEST_F(SavePrefTest, FreeBoostersStoreZeroInPlaceOfANegative) {
  struct Case {
    const char* key;
    std::function<void(int32_t)> set;
    std::function<int32_t()> get;
  };
  const Case cases[] = {
      {"FreeLock", S::SetNumFreeLock, S::GetNumFreeLock},
      {"FreeShield", S::SetNumFreeShield, S::GetNumFreeShield},
      {"FreeSleep", S::SetNumFreeSleep, S::GetNumFreeSleep},
  };
  for (const Case& c : cases) {
    // The positive value comes first so that -2 has something to replace. From an empty store, a
    // setter that ignored negatives would also read as 0; here it would leave 3.
    c.set(3);
    c.set(-2);
    EXPECT_EQ(c.get(), 0) << c.key;
    // The fallback of 99 shows that a real 0 is stored under the key, and that the getter is not
    // just hiding a negative or a missing value.
    EXPECT_EQ(Store().GetInt(c.key, 99), 0) << c.key;
    c.set(0);
    EXPECT_EQ(c.get(), 0) << c.key;
  }
}

// ---- list texts ----------------------------------------------------------------------------------

TEST_F(SavePrefTest, ListReadersSkipEmptyPiecesExceptTheGearLists) {
  // The reader is part of the row because the same text means different things to different lists;
  // reportsDamage tells whether an empty piece counts as damage for that list.
  struct Case {
    std::string key;
    std::string stored;
    std::function<Ints()> read;
    std::string expected;
    bool reportsDamage;
  };
  // Traced through the split: "|4|" gives "", "4" and "", and a skipping reader keeps only 4. A
  // gear reader turns "1||2" into 1, 0, 2 and reports the middle piece, and even "" is one empty
  // piece, hence "[0]" with an error.
  const Case cases[] = {
      {"DataCollected", "", S::GetDataCollected, "[]", false},
      {"DataCollected", "3||5", S::GetDataCollected, "[3,5]", false},
      {"DataCollected", "|4|", S::GetDataCollected, "[4]", false},
      {"DataIdBrainrotHave", "", S::GetDataIdBrainrotHave, "[]", false},
      {"DataBasePutUnlock", "1||2", S::GetDataBasePutUnlock, "[1,2]", false},
      {"DataUnlockMiniZone", "1|0|", S::GetDataUnlockMinizone, "[1,0]", false},
      {"DataGear", "0|1|2", S::GetDataGear, "[0,1,2]", false},
      // Every piece counts in the gear lists: an empty piece keeps its position as 0.
      {"DataGear", "1||2", S::GetDataGear, "[1,0,2]", true},
      {"DataGear", "", S::GetDataGear, "[0]", true},
      {"DataGearAdWatch", "2|", S::GetDataGearAdWatch, "[2,0]", true},
  };
  for (const Case& c : cases) {
    // The fixture gathers errors for the whole test, so they are cleared before each row;
    // otherwise one damaged row would make the later ones look damaged.
    errors.clear();
    Store().SetString(c.key, c.stored);
    EXPECT_EQ(Text(c.read()), c.expected) << c.key << " = \"" << c.stored << "\"";
    EXPECT_EQ(!errors.empty(), c.reportsDamage) << c.key << " = \"" << c.stored << "\"";
  }
}

TEST_F(SavePrefTest, DamagedListPiecesKeepPositionsOrAreSkipped) {
  // In a list where the index is the slot, dropping a piece would shift every later slot onto its
  // neighbour's data, so a placeholder stands in. Lists of collected ids have no such positions
  // and can lose the piece.
  struct Case {
    std::string key;
    std::string stored;
    std::function<Ints()> read;
    std::string expected;
  };
  // The placeholder depends on the list: 2 for DataBasePutUnlock, -1 for the base ids and workers,
  // 0 for gear, zones, hands and wings. Only whole decimal numbers within 32 bits are accepted, so
  // "1.5", "1e3", "0x10", a lone "-" and 99999999999 all count as damage and are not read in part.
  const Case cases[] = {
      // Position-indexed lists: a damaged piece reads as "nothing here" and later slots stay put.
      {"DataBasePutUnlock", "1|x|1", S::GetDataBasePutUnlock, "[1,2,1]"},
      {"DataIdBrainrotHave", "4|1.5|9", S::GetDataIdBrainrotHave, "[4,-1,9]"},
      {"DataIdBrainrotHave", "4|99999999999|9", S::GetDataIdBrainrotHave, "[4,-1,9]"},
      {"DataGear", "1|two|1", S::GetDataGear, "[1,0,1]"},
      {"DataGearAdWatch", "a", S::GetDataGearAdWatch, "[0]"},
      {"DataUnlockMiniZone", "1|?", S::GetDataUnlockMinizone, "[1,0]"},
      {"WorkerData", "3|-", S::GetDataWorker, "[3,-1]"},
      {"HandData", "1|0|z", S::GetDataHand, "[1,0,0]"},
      {"WingData", "q|1", S::GetDataWing, "[0,1]"},
      // Collected ids: a damaged piece is dropped.
      {"DataCollected", "3|x|5", S::GetDataCollected, "[3,5]"},
      {"DataSpecialCollected", "1e3|2", S::GetDataSpecialCollected, "[2]"},
      {"DataGoldCollected", "7|0x10", S::GetDataGoldCollected, "[7]"},
  };
  for (const Case& c : cases) {
    errors.clear();
    Store().SetString(c.key, c.stored);
    EXPECT_EQ(Text(c.read()), c.expected) << c.key << " = \"" << c.stored << "\"";
    // One error per damaged read, naming the key, so that a log line leads straight to the value
    // that was lost.
    EXPECT_EQ(errors.size(), 1u) << c.key << " = \"" << c.stored << "\"";
    EXPECT_TRUE(ErrorMentions(c.key)) << c.key;
  }
}

// A key that exists but cannot be read gives the same value as a missing key, with one difference:
// it is reported. An empty string counts as damaged here, unlike in most of the lists.
TEST_F(SavePrefTest, DamagedMoneyAndQuitTimeFallBackWithAnError) {
  struct Case {
    std::string key;
    std::string stored;
    std::function<int64_t()> read;
    int64_t expected;
  };
  // 9223372036854775808 and -9223372036854775809 lie one past either end of int64 and must be
  // refused, not wrapped or clamped. "1 2" and "12.5" begin with a valid number, so they show that
  // the whole text has to parse.
  const Case cases[] = {
      {"Money", "abc", S::GetMoney, 1500},
      {"Money", "", S::GetMoney, 1500},
      {"Money", "12.5", S::GetMoney, 1500},
      {"Money", "9223372036854775808", S::GetMoney, 1500},
      {"Money", "-9223372036854775809", S::GetMoney, 1500},
      {"Money", "1 2", S::GetMoney, 1500},
      {"Money", "-1", S::GetMoney, 1500},  // the wallet never goes below zero
      {"Money", "-9223372036854775808", S::GetMoney, 1500},
      {"LAST_TIME", "yesterday", S::GetTimeQuit, 0},
      {"LAST_TIME", "", S::GetTimeQuit, 0},
  };
  for (const Case& c : cases) {
    errors.clear();
    Store().SetString(c.key, c.stored);
    EXPECT_EQ(c.read(), c.expected) << c.key << " = \"" << c.stored << "\"";
    EXPECT_EQ(errors.size(), 1u) << c.key << " = \"" << c.stored << "\"";
    EXPECT_TRUE(ErrorMentions(c.key)) << c.key;
  }
}

// ---- record lists ---------------------------------------------------------------------------------

TEST_F(SavePrefTest, BaseRecordsRoundTripAsTheWrapperJson) {
  // The fields set here differ from a default record's, isUsed included, so a member lost on the
  // way out or back would read as its default and fail below.
  auto a = std::make_shared<MOX_BrainrotData>();
  a->idBrainrot = 12;
  a->nameBrainrot = "Tortellino Tornado";
  a->baseProductivity = 200;
  a->level = 3;
  a->typeVariant = 5;
  a->isUsed = false;
  auto placeholder = std::make_shared<MOX_BrainrotData>();
  // The default record goes first, which lets the text check below cover a complete default record
  // and the read check confirm that order is kept.
  S::SetDataBrainrotHave({placeholder, a});

  EXPECT_EQ(Store().PendingCount(), 0);
  const std::string stored = Store().GetString("DataBrainrotHave", "");
  // rfind with start position 0 can match only at the beginning, so this is a "starts with" test.
  // The prefix fixes the member names, their order and the short number form 0.1, where widening
  // the float to double would print more digits. The closing comma shows that a second record
  // follows.
  EXPECT_EQ(stored.rfind("{\"listBrainrot\":[{\"typeBrainrot\":0,\"idBrainrot\":0,\"nameBrainrot\":\"\","
                         "\"baseProductivity\":0,\"sellPrice\":0,\"delayPlayer\":0,\"level\":0,\"upgradePrice\":0,"
                         "\"upgradeMulti\":0.1,\"timeSpawnAgain\":60,\"typeVariant\":0,\"isUsed\":true},",
                         0),
            0u)
      << stored;

  S::BrainrotList back = S::GetDataBrainrotHave();
  ASSERT_EQ(back.size(), 2u);
  EXPECT_TRUE(back[0]->nameBrainrot.empty());
  EXPECT_EQ(back[1]->idBrainrot, 12);
  EXPECT_EQ(back[1]->nameBrainrot, "Tortellino Tornado");
  EXPECT_EQ(back[1]->level, 3);
  EXPECT_EQ(back[1]->typeVariant, 5);
  EXPECT_FALSE(back[1]->isUsed);
  // Shared pointers compare by address. Since each read parses the stored text anew, changing a
  // returned record does not change the store or another caller's copy; the list has to be set
  // again to keep the change.
  EXPECT_NE(back[1], a) << "a read builds new records";
  EXPECT_NE(S::GetDataBrainrotHave()[1], back[1]) << "each read builds new records";
}

TEST_F(SavePrefTest, DamagedRecordJsonGivesTheReaderDefault) {
  // defaultCount differs by reader: the base falls back to one blank record and the worker levels
  // to two, the same as on a fresh install.
  struct Case {
    std::string key;
    std::string stored;
    std::function<S::BrainrotList()> read;
    size_t defaultCount;
  };
  // The rows go from broken syntax to valid JSON of the wrong shape: a cut-off text, no JSON at
  // all, a number in place of the list, a text in place of a number, and an array in place of the
  // outer object. A single member of the wrong type discards the whole list, not just its record.
  const Case cases[] = {
      {"DataBrainrotHave", "{\"listBrainrot\":[", S::GetDataBrainrotHave, 1},
      {"DataBrainrotHave", "not json", S::GetDataBrainrotHave, 1},
      {"DataBrainrotHave", "{\"listBrainrot\":5}", S::GetDataBrainrotHave, 1},
      {"DataBrainrotHave", "{\"listBrainrot\":[{\"level\":\"high\"}]}", S::GetDataBrainrotHave, 1},
      {"WorkerLevelData", "[]", S::GetDataWorkerLevel, 2},
  };
  for (const Case& c : cases) {
    errors.clear();
    Store().SetString(c.key, c.stored);
    S::BrainrotList list = c.read();
    // ASSERT, since an empty list would skip the loop below and let its checks pass without
    // looking at a record.
    ASSERT_EQ(list.size(), c.defaultCount) << c.stored;
    for (const auto& r : list) {
      ASSERT_NE(r, nullptr);
      EXPECT_TRUE(r->nameBrainrot.empty());
    }
    EXPECT_EQ(errors.size(), 1u) << c.stored;
    EXPECT_TRUE(ErrorMentions(c.key)) << c.stored;
  }
}

// Null and partly filled elements are not damage: each still yields a record, so the positions of
// the others hold and callers need not test for null pointers.
TEST_F(SavePrefTest, NullElementsReadAsDefaultRecords) {
  Store().SetString("DataBrainrotHave", "{\"listBrainrot\":[null,{\"idBrainrot\":4}]}");
  S::BrainrotList list = S::GetDataBrainrotHave();
  ASSERT_EQ(list.size(), 2u);
  ASSERT_NE(list[0], nullptr);
  EXPECT_EQ(list[0]->idBrainrot, 0);
  EXPECT_EQ(list[1]->idBrainrot, 4);
  EXPECT_EQ(list[1]->timeSpawnAgain, 60) << "missing members keep their defaults";
}

// ---- inventory ---------------------------------------------------------------------------------------

TEST_F(SavePrefTest, InventoryRoundTripsAndMissingOrDamagedGivesNoList) {
  auto record = std::make_shared<MOX_BrainrotData>();
  record->idBrainrot = 30;
  record->nameBrainrot = "Moka Motociclista";
  MOX_DataItemList list;
  // The arguments land in the order of the stored members: type, sprite index, item id, rank,
  // record. The second item uses 2 and 5 for sprite and id, so swapping the two would be noticed,
  // which 30 and 30 could not show; it also covers an item without a record.
  list._list.emplace_back(MOX_ItemType::brainrot, 30, 30, 3, record);
  list._list.emplace_back(MOX_ItemType::springSpeed, 2, 5, 1, nullptr);
  S::SetDataItemInventoryOwned(list);
  EXPECT_EQ(Store().PendingCount(), 0);
  // Again a "starts with" test; it stops where the nested record opens, as the form of a record is
  // pinned by the base record test.
  EXPECT_EQ(Store().GetString("DataItemInventoryOwned", "").rfind("{\"_list\":[{\"_type\":0,\"_idxSprite\":30,"
                                                                   "\"_idItem\":30,\"_idxRank\":3,\"_brainrotData\":{",
                                                                   0),
            0u);

  auto back = S::GetDataItemInventoryOwned();
  ASSERT_TRUE(back.has_value());
  ASSERT_EQ(back->_list.size(), 2u);
  EXPECT_EQ(back->_list[0]._type, MOX_ItemType::brainrot);
  EXPECT_EQ(back->_list[0]._idxRank, 3);
  ASSERT_NE(back->_list[0]._brainrotData, nullptr);
  EXPECT_EQ(back->_list[0]._brainrotData->nameBrainrot, "Moka Motociclista");
  EXPECT_EQ(back->_list[1]._type, MOX_ItemType::springSpeed);
  EXPECT_EQ(back->_list[1]._idItem, 5);
  EXPECT_TRUE(errors.empty());

  struct Case {
    std::string stored;
    bool reportsFailure;
  };
  // Empty text means no inventory and is not reported as a failure, while a wrong member type and
  // broken JSON are. All three give no list, so one bad item costs the whole inventory.
  const Case cases[] = {{"", false}, {"{\"_list\":[{\"_type\":\"x\"}]}", true}, {"{{", true}};
  for (const Case& c : cases) {
    errors.clear();
    Store().SetString("DataItemInventoryOwned", c.stored);
    EXPECT_FALSE(S::GetDataItemInventoryOwned().has_value()) << c.stored;
    // The emptiness test comes first so that front() is reached only when there is an error to
    // look at.
    EXPECT_EQ(!errors.empty() && errors.front() == "Load data failed: DataItemInventoryOwned", c.reportsFailure)
        << c.stored;
  }
}

// ---- time ------------------------------------------------------------------------------------------------

class SavePrefClockTest : public SavePrefTest {
 protected:
  // The clock is shared by the whole process, so the real one is put back before the base class
  // cleans up; otherwise later tests would run at a frozen time.
  void TearDown() override {
    Engine::Clock::UseSystem();
    SavePrefTest::TearDown();
  }
  // Freezes the clock at a Unix time with no offset from UTC; the second argument is in minutes,
  // as the 120 used for UTC+02:00 below shows.
  static void SetClock(int64_t unixSeconds) {
    Engine::Clock::Set(Engine::Clock::TimePoint(std::chrono::seconds(unixSeconds)), 0);
  }
};

TEST_F(SavePrefClockTest, QuitTimeIsStoredAsUnixSecondsAndFlushed) {
  SetClock(1767225600);  // 2026-01-01T00:00:00Z
  S::SaveMoney(1);       // a pending write that the quit must flush too
  S::SetTimeQuit();
  EXPECT_EQ(Store().GetString("LAST_TIME", ""), "1767225600");
  // SaveMoney does not flush on its own, so a count of zero means the quit saved both its own
  // stamp and the money waiting before it.
  EXPECT_EQ(Store().PendingCount(), 0);
}

// Time away is now minus the stored stamp, cut to a signed 32-bit number, with zero in place of a
// negative result. A clock set back since the last quit therefore gives no time away.
TEST_F(SavePrefClockTest, SecondsAwayFromTheStoredQuit) {
  struct Case {
    int64_t stored, now, expected;
  };
  // In the fourth row the real difference is 2^32 + 5 seconds; the low 32 bits are 5, and that is
  // the result. In the third it is -50, which becomes 0.
  const Case cases[] = {
      {1767225600, 1767225600 + 3661, 3661},
      {1767225600, 1767225600, 0},
      {1767225600, 1767225600 - 50, 0},                 // stored time in the future
      {1767225600 - (int64_t{1} << 32) - 5, 1767225600, 5},  // the difference is cut to 32 bits
      {-9000000000000000000LL, 1767225600, 0},          // far past: cut to 32 bits, no overflow
  };
  for (const Case& c : cases) {
    Store().SetString("LAST_TIME", std::to_string(c.stored));
    SetClock(c.now);
    int64_t away = S::GetTimeQuit();
    // The test works out the cut itself. Subtracting as unsigned is defined for every pair of
    // values, where a signed subtraction could overflow; keeping the low 32 bits and reading them
    // as signed then turns 2^32 + 5 into 5 and keeps -50 as -50.
    uint64_t diff = static_cast<uint64_t>(c.now) - static_cast<uint64_t>(c.stored);
    int32_t cut = static_cast<int32_t>(static_cast<uint32_t>(diff));
    EXPECT_EQ(away, cut > 0 ? cut : 0) << c.stored;
    // The far-past row is compared only with the cut computed above; every other row must also
    // match the figure in its table entry.
    if (c.expected != 0 || c.stored != -9000000000000000000LL) { EXPECT_EQ(away, c.expected) << c.stored; }
  }
}

TEST_F(SavePrefClockTest, TimeSaveStoresSecondsIntoTheLocalYear) {
  // 2026-02-01T10:20:30 local (UTC+02:00): day 32 of the year.
  Engine::Clock::Set(Engine::Clock::TimePoint(std::chrono::seconds(1769934030)), 120);
  S::SetTimeSave();
  // Days count from 1, so 1 February is day 32 and the sum is 2802030. The hour is the local 10
  // and not the 08 of UTC; leaving the offset out would give 7200 less.
  EXPECT_EQ(S::GetTimeSave(), 32 * 86400 + 10 * 3600 + 20 * 60 + 30);
  // One write is left pending: unlike the quit stamp, this one waits for a later save.
  EXPECT_EQ(Store().PendingCount(), 1);
}

TEST_F(SavePrefTest, PlayStartTimeIsTheGameTimeAtTheCall) {
  // Thirty frames make half a second of game time, hence the 0.5 below. Calling SetTimePlay at
  // time zero could not be told from never calling it.
  Frames(30);
  S::SetTimePlay();
  EXPECT_NEAR(S::GetTimePlay(), 0.5f, 1e-4f);
  Frames(30);
  EXPECT_NEAR(S::GetTimePlay(), 0.5f, 1e-4f) << "not updated on its own";
  // The start time lives in memory only, as game time starts afresh with each run and a stored
  // value would mean nothing to the next one.
  EXPECT_FALSE(Store().HasKey("lastTimePlay"));
}

// ---- camera default from remote-configuration entry 13 ---------------------------------------------

TEST_F(SavePrefTest, CameraDefaultFollowsEntryThirteenUntilChosen) {
  // Creating the component is what gives GetCam a configuration to consult; without one it answers
  // true, as the fresh-install test shows.
  Engine::GameObject* go = Engine::GameObject::Create("RemoteConfig");
  RemoteConfigManager* rc = go->AddComponent<RemoteConfigManager>();
  // The list is brought to full length first, so that index 13 exists when the rows write to it.
  rc->RemoteData.resize(RemoteConfigManager::kEntryCount);
  struct Case {
    std::string entry13;
    bool thirdPerson;
    bool reportsError;
  };
  // The entry is the opposite of the result: "True" makes GetCam false and "False" makes it true.
  // Text that is neither is reported and gives true, the same answer as with no configuration.
  const Case cases[] = {
      {"True", false, false}, {"true", false, false}, {"False", true, false}, {"maybe", true, true},
  };
  for (const Case& c : cases) {
    errors.clear();
    rc->RemoteData[13].Data = c.entry13;
    // The rows can follow one another without clearing the store because reading the default does
    // not save it; if it did, the first row's answer would stick for the rest.
    EXPECT_EQ(S::GetCam(), c.thirdPerson) << c.entry13;
    EXPECT_EQ(!errors.empty(), c.reportsError) << c.entry13;
  }
  // The entry is set to the value whose default is false, so the true read after SetCam can come
  // only from the stored choice.
  rc->RemoteData[13].Data = "True";
  S::SetCam(true);
  EXPECT_TRUE(S::GetCam()) << "the player's choice wins over the default";
}

// ---- ClearData ----------------------------------------------------------------------------------------

TEST_F(SavePrefTest, ClearDataDeletesItsKeysAndKeepsTheRest) {
  // Neighbouring keys fall on different sides: DataGear is cleared but DataGearAdWatch stays,
  // DataCollected and DataSpecialCollected go but DataGoldCollected stays. A new key that should
  // be reset belongs both in ClearData and in this list.
  const std::vector<std::string> cleared = {
      "IdSkin", "DataSkin", "WorkerData", "WorkerLevelData", "Money", "Hand", "HandData", "Wing",
      "WingData", "Floor", "TimeSave", "Rebirth", "DataItemUI", "MaxRebirth", "DataCollected",
      "DataSpecialCollected", "UnlockBasement", "NumBrainrotPray", "DataGear", "FreeLock", "FreeShield",
      "FreeSleep", "LuckyPoint", "NumTicketLuckyBlock"};
  const std::vector<std::string> kept = {"DataBasePutUnlock", "DataIdBrainrotHave", "DataBrainrotHave",
                                         "DataItemInventoryOwned", "TutorialPass", "DataGoldCollected",
                                         "DataGearAdWatch", "Music", "LAST_TIME", "NumGuaranteedGold"};
  // Only the presence of a key matters here, so the same "x" serves even for keys that normally
  // hold numbers; no getter reads them.
  for (const auto& k : cleared) Store().SetString(k, "x");
  for (const auto& k : kept) Store().SetString(k, "x");
  // Saves the setup writes, so that what is pending afterwards comes from ClearData alone.
  Store().Save();
  S::ClearData();
  for (const auto& k : cleared) EXPECT_FALSE(Store().HasKey(k)) << k;
  for (const auto& k : kept) EXPECT_TRUE(Store().HasKey(k)) << k;
  // Each deletion is one pending change, 24 for this list. The player's data is gone from the
  // store only after the next save, which is left to the caller.
  EXPECT_EQ(Store().PendingCount(), static_cast<int>(cleared.size())) << "ClearData does not flush";
}

}  // namespace

// Tests of the preference store: typed values through a real file, defaults, deletes, the
// single-transaction flush, damaged files and rows, auto-save, survival of a process killed after
// or during a flush, and a disk that fills up.
#include "Engine/Storage/PrefStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <map>

#include "Engine/Core/Log.h"
#include "SimulatedDisk.h"

namespace {

namespace fs = std::filesystem;
using Engine::PrefStore;
using Type = PrefStore::Entry::Type;

uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// A file that can't be opened gives an empty string, the same as an empty file; WalCommitCount
// then counts no commits.
std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A second, independent connection to the store's file: what another process would see on disk.
class Peer {
 public:
  explicit Peer(const fs::path& file) {
    // Without the CREATE flag a missing file is an error instead of a new, empty database.
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  }
  ~Peer() { sqlite3_close_v2(db_); }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  void Exec(const std::string& sql) {
    char* msg = nullptr;
    EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &msg), SQLITE_OK) << sql << ": " << (msg ? msg : "");
    sqlite3_free(msg);
  }
  int RowCount() {
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, "SELECT count(*) FROM prefs", -1, &st, nullptr), SQLITE_OK);
    int n = -1;
    if (sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return n;
  }
  // key -> type code, for every row on disk.
  std::map<std::string, int> Keys() {
    std::map<std::string, int> keys;
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, "SELECT key, type FROM prefs", -1, &st, nullptr), SQLITE_OK);
    while (sqlite3_step(st) == SQLITE_ROW) {
      // The length comes from sqlite3_column_bytes because a key may hold a NUL byte, where a
      // plain C string would stop.
      std::string key(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), sqlite3_column_bytes(st, 0));
      keys[key] = sqlite3_column_int(st, 1);
    }
    sqlite3_finalize(st);
    return keys;
  }

 private:
  sqlite3* db_ = nullptr;
};

// Counts committed transactions in a write-ahead log file (frames whose "database size after
// commit" field is set), stopping at the first frame that belongs to an older log generation.
int WalCommitCount(const fs::path& wal) {
  std::string b = ReadBytes(wal);
  // The log stores these fields with the high byte first. The step through uint8_t matters where
  // char is signed: a byte of 0xA5 would otherwise widen with its upper bits set and spoil the
  // result.
  auto be32 = [&](size_t at) {
    return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
           (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
  };
  if (b.size() < 32) return 0;
  uint32_t pageSize = be32(8), salt1 = be32(16), salt2 = be32(20);
  // A frame is a 24-byte header and one page: with 4096-byte pages that is 4120 bytes, so frames
  // start at 32, 4152 and so on, after the 32-byte log header. The loop's bound leaves out a last
  // frame that is cut short.
  size_t frame = 24 + size_t(pageSize);
  int commits = 0;
  for (size_t at = 32; at + frame <= b.size(); at += frame) {
    // A frame repeats the two salts of the log header it was written under. SQLite starts the log
    // over from the front with new salts and can leave old frames behind, so the first mismatch
    // ends the current log.
    if (be32(at + 8) != salt1 || be32(at + 12) != salt2) break;
    if (be32(at + 4) != 0) ++commits;
  }
  return commits;
}

// The whole integrity check of a store file ("ok" when sound), through its own connection.
std::string IntegrityCheck(const fs::path& file) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
  }
  sqlite3_close_v2(db);
  return result;
}

class PrefStoreTest : public ::testing::Test {
 protected:
  // Gives each test a folder of its own, named after process and test, so tests that run side by
  // side don't meet. The folder is only cleared here, not made: Open makes it, and a test that
  // writes a file first has to make it itself.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = fmt::format("headroom-prefs-{}-{}-{}", getpid(), info->test_suite_name(), info->name());
    // Parameterized tests have slashes in their names, as in PrefStore/PrefStoreDamageTest, and
    // each slash would add a folder level.
    for (char& c : name)
      if (c == '/') c = '_';
    dir_ = fs::temp_directory_path() / name;
    fs::remove_all(dir_);
    sink_ = Engine::Log::AddSink([this](Engine::Log::Level level, std::string_view text) {
      if (level == Engine::Log::Level::Error) errors_.emplace_back(text);
    });
    Engine::Log::SetQuiet(true);
  }
  void TearDown() override {
    Engine::Log::SetQuiet(false);
    Engine::Log::RemoveSink(sink_);
    // An error line fails the test unless the test said it expects some. The flag is read only
    // here, so a test can set it at any point before it ends.
    if (!expectErrors_) {
      for (const auto& e : errors_) ADD_FAILURE() << "unexpected error line: " << e;
    }
    fs::remove_all(dir_);
  }
  fs::path File() const { return dir_ / "prefs.sqlite"; }
  bool ErrorMentions(const std::string& a, const std::string& b = "") const {
    for (const auto& e : errors_)
      if (e.find(a) != std::string::npos && e.find(b) != std::string::npos) return true;
    return false;
  }

  fs::path dir_;
  int sink_ = 0;
  std::vector<std::string> errors_;
  bool expectErrors_ = false;
};

TEST_F(PrefStoreTest, TypedValuesRoundTripThroughFileBitExact) {
  const float floats[] = {0.1f,
                          -0.0f,
                          1.0f / 3.0f,
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::lowest(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          16777217.0f};
  const int32_t ints[] = {0, -1, 1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
  // The length 10 is given because a string made from the bare literal would stop at the NUL,
  // after three characters.
  const std::string texts[] = {"", "plain", "h\xC3\xA9llo \xE4\xB8\xAD", std::string("nul\0inside", 10),
                               std::string(20000, 'x')};
  {
    // This store is closed by the end of the block, so the second one can get the values only from
    // the file.
    PrefStore store;
    ASSERT_TRUE(store.Open(dir_));
    for (size_t i = 0; i < std::size(floats); ++i) store.SetFloat(fmt::format("f{}", i), floats[i]);
    for (size_t i = 0; i < std::size(ints); ++i) store.SetInt(fmt::format("i{}", i), ints[i]);
    for (size_t i = 0; i < std::size(texts); ++i) store.SetString(fmt::format("s{}", i), texts[i]);
    store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(store.PendingCount(), 0);
  }
  PrefStore reopened;
  ASSERT_TRUE(reopened.Open(dir_));
  for (size_t i = 0; i < std::size(floats); ++i)
    EXPECT_EQ(Bits(reopened.GetFloat(fmt::format("f{}", i), 7.f)), Bits(floats[i])) << "float " << i;
  for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(reopened.GetInt(fmt::format("i{}", i), 7), ints[i]);
  for (size_t i = 0; i < std::size(texts); ++i) EXPECT_EQ(reopened.GetString(fmt::format("s{}", i), "?"), texts[i]);
  EXPECT_TRUE(std::isnan(reopened.GetFloat("nan")));
  EXPECT_EQ(reopened.Entries().size(), std::size(floats) + std::size(ints) + std::size(texts) + 1);
}

TEST_F(PrefStoreTest, ReadsGiveDefaultForMissingKeyOrOtherType) {
  PrefStore store;
  store.OpenInMemory();
  store.SetInt("int", 5);
  store.SetFloat("float", 2.5f);
  store.SetString("text", "hi");
  // A read as another type gives the default instead of a converted value: the int 5 read as a
  // float is -1, not 5.
  struct Case {
    const char* key;
    int32_t wantInt;
    float wantFloat;
    const char* wantText;
  } cases[] = {
      {"missing", -1, -1.f, "def"},
      {"int", 5, -1.f, "def"},
      {"float", -1, 2.5f, "def"},
      {"text", -1, -1.f, "hi"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(store.GetInt(c.key, -1), c.wantInt);
    EXPECT_EQ(store.GetFloat(c.key, -1.f), c.wantFloat);
    EXPECT_EQ(store.GetString(c.key, "def"), c.wantText);
  }
  EXPECT_EQ(store.GetInt("missing"), 0);
  EXPECT_EQ(store.GetString("missing"), "");
  // Writing another type replaces the value and its type.
  store.SetString("int", "now text");
  EXPECT_EQ(store.GetInt("int", -1), -1);
  EXPECT_EQ(store.GetString("int"), "now text");
}

TEST_F(PrefStoreTest, HasKeyDeleteKeyAndDeleteAllPersistAfterSave) {
  {
    PrefStore store;
    ASSERT_TRUE(store.Open(dir_));
    for (const char* k : {"a", "b", "c"}) store.SetInt(k, 1);
    ASSERT_TRUE(store.Save());
    store.DeleteKey("b");
    store.DeleteKey("never-there");
    EXPECT_FALSE(store.HasKey("b"));
    // Only the delete of b counts; never-there was in neither memory nor the file, so there is
    // nothing to save for it.
    EXPECT_EQ(store.PendingCount(), 1);
    ASSERT_TRUE(store.Save());
  }
  {
    PrefStore store;
    ASSERT_TRUE(store.Open(dir_));
    EXPECT_TRUE(store.HasKey("a"));
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_TRUE(store.HasKey("c"));
    store.DeleteAll();
    store.SetInt("after", 9);  // a write after DeleteAll survives it
    EXPECT_FALSE(store.HasKey("a"));
    // DeleteAll counts as one change although it drops both a and c; the write of after is the
    // second.
    EXPECT_EQ(store.PendingCount(), 2);
    ASSERT_TRUE(store.Save());
  }
  PrefStore store;
  ASSERT_TRUE(store.Open(dir_));
  ASSERT_EQ(store.Entries().size(), 1u);
  EXPECT_EQ(store.GetInt("after"), 9);
}

TEST_F(PrefStoreTest, ChangesReachDiskOnlyOnSave) {
  PrefStore store;
  ASSERT_TRUE(store.Open(dir_));
  store.SetInt("kept", 1);
  ASSERT_TRUE(store.Save());
  Peer peer(File());
  store.SetInt("fresh", 2);
  store.SetInt("kept", 3);
  store.DeleteKey("kept");
  // The peer still sees the state of the last Save: kept with type code 0, an int, and nothing of
  // fresh. The three calls above have changed memory only.
  EXPECT_EQ(peer.Keys(), (std::map<std::string, int>{{"kept", 0}}));
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(peer.Keys(), (std::map<std::string, int>{{"fresh", 0}}));
  // Nothing pending: Save is a no-op, and writing an unchanged value does not make it pending.
  store.SetInt("fresh", 2);
  EXPECT_EQ(store.PendingCount(), 0);
  EXPECT_TRUE(store.Save());
}

TEST_F(PrefStoreTest, SaveWritesAllPendingKeysInOneTransaction) {
  PrefStore store;
  ASSERT_TRUE(store.Open(dir_));
  const fs::path wal = fs::path(File()) += "-wal";
  // Open may commit too, when it sets up the table, so only the difference counts.
  int commitsBefore = WalCommitCount(wal);
  for (int i = 0; i < 100; ++i) store.SetString(fmt::format("key{:03}", i), fmt::format("value {}", i));
  ASSERT_EQ(store.PendingCount(), 100);
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(WalCommitCount(wal), commitsBefore + 1);

  // All or nothing: while another connection holds the write lock the flush fails as a whole,
  // logs, and keeps every change pending; the next flush writes them all.
  Peer peer(File());
  for (int i = 0; i < 100; ++i) store.SetInt(fmt::format("more{:03}", i), i);
  // IMMEDIATE takes the write lock at once; a plain BEGIN would wait for the first write to take
  // it, and Save would get through.
  peer.Exec("BEGIN IMMEDIATE");
  expectErrors_ = true;
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(store.PendingCount(), 100);
  EXPECT_TRUE(ErrorMentions("saving 100 changes"));
  peer.Exec("ROLLBACK");
  EXPECT_EQ(peer.RowCount(), 100);
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(peer.RowCount(), 200);
  EXPECT_EQ(store.PendingCount(), 0);
}

// The damage function runs before the test opens its store, and may use a store of its own to make
// a sound file first. movedAside says whether Open must then rename the file and log an error, or
// accept the file where it is.
struct DamageCase {
  const char* name;
  std::function<void(const fs::path& file)> damage;
  bool movedAside;
};
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

// Takes WithParamInterface, not TestWithParam, because PrefStoreTest already brings in
// ::testing::Test and a second copy of that base would be ambiguous.
class PrefStoreDamageTest : public PrefStoreTest, public ::testing::WithParamInterface<DamageCase> {};

// A real store file of a few dozen pages.
void WriteRealStore(const fs::path& dir) {
  // The 400 values of 100 characters come to about 40 KB. The store is closed on return, and its
  // rows are then in the database file itself, not just in the log:
  // AGarbageLogBesideASoundFileIsIgnored overwrites the log and still finds all 400.
  PrefStore store;
  ASSERT_TRUE(store.Open(dir));
  for (int i = 0; i < 400; ++i) store.SetString(fmt::format("key{}", i), std::string(100, char('a' + i % 26)));
  ASSERT_TRUE(store.Save());
}

// The cases differ in how far SQLite gets before the damage shows. A file of zero length is a
// valid empty database to SQLite, so it stays in place, while 8192 zero bytes lack the header text
// and are moved aside.
const DamageCase kDamageCases[] = {
    {"GarbageBytes",
     [](const fs::path& f) {
       std::string bytes(8192, '\0');
       for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 37 + 11) & 0xff);
       WriteBytes(f, bytes);
     },
     true},
    {"Truncated",
     [](const fs::path& f) {
       WriteRealStore(f.parent_path());
       // The header survives with the old page count, but half of the file it describes is gone.
       fs::resize_file(f, fs::file_size(f) / 2);
     },
     true},
    {"CutInsideHeader",
     [](const fs::path& f) {
       WriteRealStore(f.parent_path());
       fs::resize_file(f, 50);
     },
     true},
    {"HeaderThenGarbage",
     [](const fs::path& f) {
       WriteRealStore(f.parent_path());
       std::string bytes = ReadBytes(f);
       // Starts after the 100-byte header, so the file still looks like a database and the damage
       // shows only when its contents are read.
       for (size_t i = 100; i < bytes.size(); ++i) bytes[i] = char(0xA5);
       WriteBytes(f, bytes);
     },
     true},
    {"ForeignTableNamedPrefs",
     [](const fs::path& f) {
       sqlite3* db = nullptr;
       sqlite3_open(f.c_str(), &db);
       // A sound database whose prefs table lacks the columns key, type and value; an integrity
       // check alone would find nothing wrong with it.
       sqlite3_exec(db, "CREATE TABLE prefs(a, b)", nullptr, nullptr, nullptr);
       sqlite3_close(db);
     },
     true},
    {"EmptyFileIsAFreshDatabase", [](const fs::path& f) { WriteBytes(f, ""); }, false},
    {"ZeroFilled", [](const fs::path& f) { WriteBytes(f, std::string(8192, '\0')); }, true},
    {"PageInTheMiddleOverwritten",
     [](const fs::path& f) {
       WriteRealStore(f.parent_path());
       std::string bytes = ReadBytes(f);
       // Rounds down to a page boundary: in a file of 13 pages, 13 / 2 gives 6, so the page at
       // byte 24576 is overwritten. The pages before and after it stay as they were.
       const size_t page = 4096, middle = (bytes.size() / page / 2) * page;
       for (size_t i = middle; i < middle + page && i < bytes.size(); ++i) bytes[i] = char(i * 13);
       WriteBytes(f, bytes);
     },
     true},
    {"PrefsIsAView",
     [](const fs::path& f) {
       sqlite3* db = nullptr;
       sqlite3_open(f.c_str(), &db);
       // The view has the right column names, so reading it works; it is writing that fails, since
       // SQLite refuses to insert into a view that has no trigger for it.
       sqlite3_exec(db, "CREATE VIEW prefs AS SELECT 'k' AS key, 0 AS type, 1 AS value", nullptr, nullptr, nullptr);
       sqlite3_close(db);
     },
     true},
};

TEST_P(PrefStoreDamageTest, DamagedFileIsMovedAsideAndAFreshStoreWorks) {
  fs::create_directories(dir_);
  GetParam().damage(File());
  const std::string original = ReadBytes(File());
  const fs::path aside = fs::path(File()) += ".damaged-1";
  // Drops lines logged while the damage was prepared, so the ones checked below come from the Open
  // under test.
  errors_.clear();
  expectErrors_ = GetParam().movedAside;
  {
    PrefStore store;
    ASSERT_TRUE(store.Open(dir_));
    EXPECT_TRUE(store.Entries().empty());
    EXPECT_EQ(fs::exists(aside), GetParam().movedAside);
    if (GetParam().movedAside) {
      EXPECT_TRUE(ReadBytes(aside) == original) << "the damaged file is kept as it was";
      EXPECT_TRUE(ErrorMentions(File().string(), aside.string())) << "an error line names both paths";
    }
    store.SetInt("after", 11);
    ASSERT_TRUE(store.Save());
  }
  PrefStore store;
  ASSERT_TRUE(store.Open(dir_));
  EXPECT_EQ(store.GetInt("after"), 11);
}

INSTANTIATE_TEST_SUITE_P(PrefStore, PrefStoreDamageTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefStoreTest, EachDamagedFileGetsItsOwnName) {
  expectErrors_ = true;
  fs::create_directories(dir_);
  for (int round = 1; round <= 3; ++round) {
    // The round number marks the contents, so the loop below can tell whether a later file took
    // the place of an earlier one. The padding takes the file past the length of an SQLite header,
    // 100 bytes.
    WriteBytes(File(), fmt::format("not a database, round {}", round) + std::string(600, '#'));
    PrefStore store;
    ASSERT_TRUE(store.Open(dir_));
  }
  for (int n = 1; n <= 3; ++n) {
    std::string text = ReadBytes(fs::path(File()) += fmt::format(".damaged-{}", n));
    EXPECT_EQ(text.rfind(fmt::format("not a database, round {}", n), 0), 0u) << n;
  }
}

TEST_F(PrefStoreTest, DamagedRowsAreSkippedByName) {
  {
    PrefStore store;
    ASSERT_TRUE(store.Open(dir_));
    store.SetInt("good", 4);
    ASSERT_TRUE(store.Save());
  }
  {
    Peer peer(File());
    // Goes through the peer because these rows break the store's own rules. Code 0 is an int, 1 a
    // float, 2 a text. 4294967296 is 2^32, far above the int32_t range, and -2147483649 is one
    // below its lowest value. float-from-int is the one row here to be kept, as the integer 3
    // converts to 3.0 exactly.
    peer.Exec(
        "INSERT INTO prefs VALUES ('bad-type', 9, 1), ('int-as-text', 0, 'abc'), ('int-too-big', 0, 4294967296),"
        "('float-as-text', 1, 'x'), ('float-too-big', 1, 1e300), ('text-as-blob', 2, x'0102'),"
        "('type-as-text', 'zero', 1), ('float-from-int', 1, 3), ('int-as-real', 0, 1.5),"
        "('int-too-small', 0, -2147483649), ('text-as-int', 2, 5), ('float-as-blob', 1, x'00'),"
        "('type-negative', -1, 1), (NULL, 0, 1)");
  }
  expectErrors_ = true;
  PrefStore store;
  ASSERT_TRUE(store.Open(dir_));
  EXPECT_EQ(store.GetInt("good"), 4);
  EXPECT_EQ(store.GetFloat("float-from-int"), 3.f);
  for (const char* bad : {"bad-type", "int-as-text", "int-too-big", "float-as-text", "float-too-big",
                          "text-as-blob", "type-as-text", "int-as-real", "int-too-small", "text-as-int",
                          "float-as-blob", "type-negative"}) {
    EXPECT_FALSE(store.HasKey(bad)) << bad;
    EXPECT_TRUE(ErrorMentions(fmt::format("'{}'", bad))) << "no error line names " << bad;
  }
  EXPECT_TRUE(ErrorMentions("damaged row with no key"));
  EXPECT_EQ(store.Entries().size(), 2u) << "only the sound rows are loaded";
  // A skipped row is replaced by a new value, or removed by DeleteKey.
  store.SetInt("int-as-text", 8);
  store.DeleteKey("bad-type");
  // bad-type counts although HasKey denies it: unlike a key that was never there, a skipped row is
  // still in the file and needs a delete.
  EXPECT_EQ(store.PendingCount(), 2);
  ASSERT_TRUE(store.Save());
  Peer peer(File());
  auto keys = peer.Keys();
  EXPECT_EQ(keys.count("bad-type"), 0u);
  EXPECT_EQ(keys.at("int-as-text"), 0);
}

// A write-ahead log that is garbage (a crash while its header was written, or another program's
// bytes) holds no committed transaction: the database's own rows stand, nothing is moved aside.
TEST_F(PrefStoreTest, AGarbageLogBesideASoundFileIsIgnored) {
  WriteRealStore(dir_);
  const fs::path wal = fs::path(File()) += "-wal";
  // Room for the 32-byte log header and about three pages, so the log can't be dismissed for its
  // size alone. The formula gives the same bytes on each run.
  std::string bytes(3 * 4096 + 32, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 131 + 7) & 0xff);
  WriteBytes(wal, bytes);
  PrefStore store;
  ASSERT_TRUE(store.Open(dir_));
  EXPECT_EQ(store.Entries().size(), 400u);
  EXPECT_EQ(store.GetString("key3"), std::string(100, 'd'));
  EXPECT_FALSE(fs::exists(fs::path(File()) += ".damaged-1"));
  store.SetInt("after", 1);
  ASSERT_TRUE(store.Save());
  store.Close();
  EXPECT_EQ(IntegrityCheck(File()), "ok");
}

TEST_F(PrefStoreTest, KeysWithQuotesAndSemicolonsAreStoredVerbatim) {
  // Quotes, semicolons and SQL text would change the statement if keys were pasted into it. The
  // empty key is a valid key, unlike the NULL one among the damaged rows. The last key has a NUL
  // inside, and its length, 7, is given so that the literal isn't cut down to nul.
  const std::string keys[] = {"it's",
                              "say \"hi\"",
                              "a;b",
                              "x'); DROP TABLE prefs; --",
                              "",
                              "back\\slash",
                              "\xE9\x8D\xB5 key",
                              std::string("nul\0key", 7)};
  {
    PrefStore store;
    ASSERT_TRUE(store.Open(dir_));
    for (size_t i = 0; i < std::size(keys); ++i) store.SetString(keys[i], keys[i] + "!");
    ASSERT_TRUE(store.Save());
  }
  Peer peer(File());
  auto onDisk = peer.Keys();
  EXPECT_EQ(onDisk.size(), std::size(keys));
  for (const auto& k : keys) EXPECT_EQ(onDisk.count(k), 1u) << k;
  PrefStore store;
  ASSERT_TRUE(store.Open(dir_));
  for (const auto& k : keys) EXPECT_EQ(store.GetString(k), k + "!") << k;
}

TEST_F(PrefStoreTest, PumpSavesOnceTheDelayHasPassed) {
  PrefStore store;
  ASSERT_TRUE(store.Open(dir_));
  EXPECT_EQ(store.AutoSaveDelay(), 0.5);
  Peer peer(File());

  // An hour won't pass during the test, so Pump must leave the change alone; with the delay of 0
  // set further down, the same change is due at the next Pump.
  store.SetAutoSaveDelay(3600);
  store.SetInt("waiting", 1);
  store.Pump();
  EXPECT_EQ(store.PendingCount(), 1);
  EXPECT_EQ(peer.RowCount(), 0);

  store.SetAutoSaveDelay(0);
  store.Pump();
  EXPECT_EQ(store.PendingCount(), 0);
  EXPECT_EQ(peer.RowCount(), 1);

  expectErrors_ = true;
  store.SetAutoSaveDelay(-1);
  EXPECT_EQ(store.AutoSaveDelay(), 0);
  EXPECT_TRUE(ErrorMentions("auto-save delay"));
}

TEST_F(PrefStoreTest, CommittedChangesSurviveAKilledProcess) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit or the signal, since returning would run the rest of the test
  // program a second time. The codes 3, 5 and 4 show in the parent's message which step went
  // wrong.
  if (child == 0) {
    PrefStore store;
    if (!store.Open(dir_)) _exit(3);
    store.SetInt("flushed", 42);
    if (!store.Save()) _exit(5);
    store.SetAutoSaveDelay(0);
    store.SetString("pumped", "yes");
    store.Pump();
    store.SetInt("unsaved", 1);
    // Ends the process with no destructor run, so nothing saves the last change on the way out.
    raise(SIGKILL);
    _exit(4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
  PrefStore store;
  ASSERT_TRUE(store.Open(dir_));
  EXPECT_EQ(store.GetInt("flushed"), 42);
  EXPECT_EQ(store.GetString("pumped"), "yes");
  EXPECT_FALSE(store.HasKey("unsaved"));
}

// A process killed in the middle of a flush: whatever write it dies in (the first page of the
// log, one in the middle, the commit frame, the copy back into the database), the file passes the
// full integrity check and holds either all of the flush or none of it, beside everything flushed
// before.
TEST_F(PrefStoreTest, KilledDuringAFlushLeavesASoundFileWithAllOrNothing) {
  constexpr int kBefore = 50, kBatch = 300;
  // At 4096 bytes a page, 300 such values fill about 1200 pages, above the 1000 at which SQLite
  // checkpoints by default.
  const std::string big(14000, 'v');  // four pages each: the flush sets off a checkpoint
  // Gives the batch keys the text old, so that a mix of old and new values after the kill can be
  // seen key by key.
  auto fillBefore = [&](PrefStore& store) {
    for (int i = 0; i < kBefore; ++i) store.SetInt(fmt::format("before{}", i), i);
    store.SetString("round", "old");
    for (int i = 0; i < kBatch; ++i) store.SetString(fmt::format("batch{}", i), "old");
  };
  auto fillBatch = [&](PrefStore& store) {
    store.SetString("round", "new");
    for (int i = 0; i < kBatch; ++i) store.SetString(fmt::format("batch{}", i), big + std::to_string(i));
  };
  // A dry run numbers the writes of that flush: the log's, up to the commit frame, then the
  // checkpoint's into the database.
  int commitWrite = 0, allWrites = 0;
  {
    const fs::path dry = dir_ / "dry";
    // 2^40 bytes is far more than the test writes, so this disk only counts. It is declared before
    // the store and so outlives it.
    SimulatedDisk disk(dry, uint64_t{1} << 40);
    PrefStore store;
    ASSERT_TRUE(store.Open(dry));
    fillBefore(store);
    ASSERT_TRUE(store.Save());
    // The writes of opening and of the first Save are taken off, so the numbers count from the
    // start of the flush, as they do for KillAtWrite below.
    const int start = disk.Writes();
    fillBatch(store);
    ASSERT_TRUE(store.Save());
    commitWrite = disk.LastLogWrite() - start;
    allWrites = disk.Writes() - start;
  }
  ASSERT_GT(commitWrite, 100);
  ASSERT_GT(allWrites, commitWrite + 10) << "no checkpoint followed the flush";
  // With the commit frame at write 1200 of 1500, the points would be 1, 600, 1200, 1201, 1350 and
  // 1500: the start, middle and end of the log's writes, then of the copy into the database.
  const int points[] = {1, commitWrite / 2, commitWrite, commitWrite + 1, (commitWrite + allWrites) / 2, allWrites};
  for (int point : points) {
    SCOPED_TRACE(fmt::format("killed in write {} of {} (commit frame: {})", point, allWrites, commitWrite));
    // A folder for each point, so that each child repeats the dry run from an empty store and its
    // writes carry the same numbers.
    const fs::path dir = dir_ / fmt::format("kill-{}", point);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Made in the child only, so the parent reads what was left without the simulated disk.
      SimulatedDisk disk(dir, uint64_t{1} << 40);
      PrefStore store;
      if (!store.Open(dir)) _exit(3);
      fillBefore(store);
      if (!store.Save()) _exit(5);
      fillBatch(store);
      disk.KillAtWrite(point);
      store.Save();
      _exit(4);  // not reached: killed inside Save
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

    // Runs before a store opens the file, because Open moves a damaged file aside and the check
    // would then meet a fresh one.
    EXPECT_EQ(IntegrityCheck(dir / "prefs.sqlite"), "ok");
    PrefStore store;
    ASSERT_TRUE(store.Open(dir));
    for (int i = 0; i < kBefore; ++i) ASSERT_EQ(store.GetInt(fmt::format("before{}", i), -1), i);
    // Up to a half-written commit frame the flush did not happen; after it, all of it did.
    const std::string want = point <= commitWrite ? "old" : "new";
    EXPECT_EQ(store.GetString("round"), want);
    int asWanted = 0;
    for (int i = 0; i < kBatch; ++i)
      asWanted += store.GetString(fmt::format("batch{}", i)) == (want == "new" ? big + std::to_string(i) : want);
    EXPECT_EQ(asWanted, kBatch) << "the flush is all there or not at all";
    EXPECT_EQ(IntegrityCheck(dir / "prefs.sqlite"), "ok") << "after the restart";
  }
}

// The disk fills during play: the save that meets it frees the reserve and goes through, the game
// hears of it once, and saves go on without losing a change while the freed room lasts. When the
// disk is full again the store says so (Full), keeps the changes pending and reports them lost at
// close; everything saved before is on the disk.
TEST_F(PrefStoreTest, AFullDiskUsesTheReserveThenStopsLosingNothingSaved) {
  expectErrors_ = true;
  std::map<std::string, std::string> saved;  // what each successful save put on the disk
  std::vector<PrefStore::Space> told;
  {
    SimulatedDisk disk(dir_, uint64_t{1} << 40);
    PrefStore store;
    ASSERT_TRUE(store.Open(dir_));
    store.SpaceChanged().Add([&](PrefStore::Space s) { told.push_back(s); });
    const fs::path reserve = fs::path(File()) += ".reserve";
    ASSERT_TRUE(store.HasReserve());
    EXPECT_EQ(fs::file_size(reserve), PrefStore::kReserveBytes);
    EXPECT_TRUE(errors_.empty());
    store.SetString("money", "100");
    ASSERT_TRUE(store.Save());
    saved["money"] = "100";

    disk.LeaveFree(0);
    store.SetString("money", "200");
    store.SetString("first-after-full", std::string(5000, 'a'));
    EXPECT_TRUE(store.Save()) << "the reserve makes room for the save that met the full disk";
    saved["money"] = "200";
    saved["first-after-full"] = std::string(5000, 'a');
    // Shows that the save really met the full disk and did not just fit into room that was already
    // there.
    EXPECT_GT(disk.Refused(), 0);
    EXPECT_FALSE(store.HasReserve());
    EXPECT_FALSE(fs::exists(reserve));
    EXPECT_EQ(store.space(), PrefStore::Space::ReserveUsed);
    EXPECT_EQ(told, std::vector<PrefStore::Space>{PrefStore::Space::ReserveUsed});
    EXPECT_TRUE(ErrorMentions("the disk is full", "reserve"));

    // Saves go on in the freed room, each one whole, until it is used up (bounded: 4 MB of reserve
    // is used up long before 4000 saves of 2 KB of new keys).
    int n = 0;
    bool failed = false;
    for (; n < 4000 && !failed; ++n) {
      const std::string key = fmt::format("key{}", n);
      const std::string value = std::string(2000, char('a' + n % 26));
      store.SetString(key, value);
      // money changes with each save, so a save carries two keys, one new and one rewritten; that
      // is why two changes are pending after the failed one.
      store.SetString("money", std::to_string(300 + n));
      // Only a save that reports success enters the map, so after the failed one it still has the
      // earlier money and lacks the new key. The reopened store is compared with exactly that.
      if (store.Save()) {
        saved[key] = value;
        saved["money"] = std::to_string(300 + n);
      } else {
        failed = true;
      }
    }
    ASSERT_TRUE(failed) << "the disk never filled";
    EXPECT_GT(n, 100) << "the reserve held many saves";
    EXPECT_EQ(store.space(), PrefStore::Space::Full);
    EXPECT_EQ(told, (std::vector<PrefStore::Space>{PrefStore::Space::ReserveUsed, PrefStore::Space::Full}));
    EXPECT_EQ(store.PendingCount(), 2) << "the changes of the failed save stay pending";
    EXPECT_TRUE(ErrorMentions("reserve is used up"));
    EXPECT_FALSE(store.Close()) << "closing with changes that cannot be saved reports them lost";
    EXPECT_TRUE(ErrorMentions("unsaved changes lost"));
  }
  EXPECT_EQ(IntegrityCheck(File()), "ok");
  PrefStore store;
  ASSERT_TRUE(store.Open(dir_));  // with room again: the reserve is made anew
  EXPECT_TRUE(store.HasReserve());
  for (const auto& [key, value] : saved) ASSERT_EQ(store.GetString(key, "<lost>"), value) << key;
  EXPECT_EQ(store.Entries().size(), saved.size()) << "nothing of the failed save reached the disk";
}

// Without a reserve (it could not be made) the first save that meets a full disk fails: the store
// says why at open, and Full at once.
TEST_F(PrefStoreTest, WithoutAReserveAFullDiskStopsTheSavesAtOnce) {
  expectErrors_ = true;
  // A folder can't be opened for writing as a file, so making the reserve fails. The call also
  // creates dir_.
  fs::create_directories(fs::path(File()) += ".reserve");  // a folder where the reserve goes
  SimulatedDisk disk(dir_, uint64_t{1} << 40);
  PrefStore store;
  ASSERT_TRUE(store.Open(dir_));
  EXPECT_FALSE(store.HasReserve());
  EXPECT_TRUE(ErrorMentions("cannot keep a 4 MB reserve"));
  store.SetString("a", std::string(100, 'a'));
  ASSERT_TRUE(store.Save());
  disk.LeaveFree(0);
  store.SetString("b", std::string(20000, 'b'));
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(store.space(), PrefStore::Space::Full);
  EXPECT_EQ(store.PendingCount(), 1);
  // Room again (another program freed some): the pending change is saved after all.
  disk.SetCapacity(uint64_t{1} << 40);
  // Full isn't final: the next Save tries again, and the change is still pending for it.
  EXPECT_TRUE(store.Save());
  EXPECT_TRUE(store.Close());
}

TEST_F(PrefStoreTest, EntriesAreSortedByKey) {
  PrefStore store;
  store.OpenInMemory();
  store.SetString("m", "text");
  store.SetFloat("b", 1.5f);
  store.SetInt("z", 3);
  store.SetInt("a", 1);
  auto entries = store.Entries();
  ASSERT_EQ(entries.size(), 4u);
  std::vector<std::string> order;
  for (const auto& e : entries) order.push_back(e.key);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "m", "z"}));
  // The type tells which of the fields i, f and s to read.
  EXPECT_EQ(entries[1].type, Type::Float);
  EXPECT_EQ(entries[1].f, 1.5f);
  EXPECT_EQ(entries[2].type, Type::String);
  EXPECT_EQ(entries[2].s, "text");
  EXPECT_EQ(entries[3].type, Type::Int);
  EXPECT_EQ(entries[3].i, 3);
}

TEST_F(PrefStoreTest, ReopeningSavesThePreviousStoreAndLoadsTheNewOne) {
  const fs::path other = dir_ / "other";
  PrefStore store;
  ASSERT_TRUE(store.Open(dir_));
  store.SetInt("first", 1);
  ASSERT_TRUE(store.Open(other));  // closes (and saves) the first
  EXPECT_FALSE(store.HasKey("first"));
  EXPECT_EQ(store.FilePath(), other / "prefs.sqlite");
  store.SetInt("second", 2);
  store.Close();
  EXPECT_FALSE(store.IsOpen());
  ASSERT_TRUE(store.Open(dir_));
  // Save was not called for this key; the Open of the other folder closed the first store and so
  // wrote it.
  EXPECT_EQ(store.GetInt("first"), 1);
  EXPECT_FALSE(store.HasKey("second"));
}

TEST_F(PrefStoreTest, UnreachableDirectoryFallsBackToMemory) {
  fs::create_directories(dir_);
  WriteBytes(dir_ / "file", "x");
  expectErrors_ = true;
  PrefStore store;
  // The path runs through a regular file, so no folder can be made below it, whatever the user's
  // permissions.
  EXPECT_FALSE(store.Open(dir_ / "file" / "sub"));
  EXPECT_TRUE(ErrorMentions("in memory"));
  EXPECT_FALSE(store.IsOpen());
  store.SetInt("k", 5);
  EXPECT_EQ(store.GetInt("k"), 5);
  // There is no file to write to, yet Save succeeds and clears the pending count, so callers need
  // no special case for a store in memory.
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(store.PendingCount(), 0);
}

}  // namespace

/*
 * Keeps typed key/value preferences in memory and mirrors them to a SQLite file. Opening loads the
 * table's readable rows into values_; getters then read that map alone, and setters change it and
 * record the key in pending_. Save turns the pending keys into one transaction, and runs when
 * called directly, from Pump once the delay has passed, or from Close. When no file can be opened,
 * the same calls work on the map alone. A file of reserved disk space is given up when a save
 * finds the disk full. There is no locking here, so callers must not overlap.
 */
#include "Engine/Storage/PrefStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include "Engine/Core/Log.h"
#include "Engine/Storage/PrivateFile.h"

namespace Engine {
namespace {

constexpr const char* kFileName = "prefs.sqlite";
constexpr const char* kReserveSuffix = ".reserve";

// On-disk type codes of the `type` column.
constexpr int64_t kTypeInt = 0;
constexpr int64_t kTypeFloat = 1;
constexpr int64_t kTypeString = 2;

// Codes that mean "this file is not a usable preference database" (as opposed to "cannot be
// reached": permissions, locks, I/O), so the file is moved aside and a fresh one created.
bool IsDamage(int rc) {
  // SQLite keeps the primary code in the low byte of an extended one: SQLITE_CORRUPT_INDEX is 779,
  // and 779 & 0xff gives 11, SQLITE_CORRUPT. Without the mask the extended codes switched on in
  // OpenFile would match nothing here.
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

// The disk (or the file system's quota) has no room for the write.
bool IsFull(int rc) { return (rc & 0xff) == SQLITE_FULL; }

constexpr double kReserveMegabytes = static_cast<double>(PrefStore::kReserveBytes) / (1 << 20);

std::string DbError(sqlite3* db, int rc) {
  // The handle's message describes its latest call, so this has to run before another call on the
  // same connection replaces it.
  if (db) return fmt::format("{} (code {})", sqlite3_errmsg(db), rc);
  return fmt::format("{} (code {})", sqlite3_errstr(rc), rc);
}

std::string_view ColumnText(sqlite3_stmt* stmt, int col) {
  // The text call comes first because it may convert the value to UTF-8, and the byte count must
  // be that of the converted text. The returned view points into SQLite's memory and dies at the
  // next step or finalize, so callers copy it.
  const unsigned char* p = sqlite3_column_text(stmt, col);
  int n = sqlite3_column_bytes(stmt, col);
  if (!p) return {};
  return {reinterpret_cast<const char*>(p), static_cast<size_t>(n)};
}

// Nearest float to d; false when d is finite but rounds beyond the float range.
bool DoubleToFloat(double d, float& out) {
  constexpr double kMax = std::numeric_limits<float>::max();
  // Casting a double beyond the float range is undefined, so that band is settled by hand. The
  // largest float is 2^128 - 2^104 and the next step would be 2^128, so the halfway point is 2^128
  // - 2^103. Below it the value rounds down to the largest float: 3.4028235e38 is accepted that
  // way, while 3.5e38 is refused. NaN and infinities skip this branch and convert as they are.
  if (std::isfinite(d) && std::fabs(d) > kMax) {
    if (std::fabs(d) >= std::ldexp(1.0, 128) - std::ldexp(1.0, 103)) return false;
    out = static_cast<float>(std::copysign(kMax, d));
    return true;
  }
  out = static_cast<float>(d);
  return true;
}

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

PrefStore& PrefStore::Instance() {
  // Touch the log's state first so it is destroyed after the store, which logs while closing at exit.
  static const bool logReady = (Log::RemoveSink(Log::AddSink([](Log::Level, std::string_view) {})), true);
  (void)logReady;
  // Building the store opens no file. Its destructor at exit runs Close, which still tries to save
  // pending changes.
  static PrefStore store;
  return store;
}

PrefStore::PrefStore() = default;

PrefStore::~PrefStore() { Close(); }

// Returns true only when a file backs the store. After false the store is empty but usable, with
// db_ null, and Save then merely forgets the pending marks.
bool PrefStore::Open(const std::filesystem::path& dataDir) {
  Close();
  std::string folderError;
  if (!PrivateFile::EnsureFolder(dataDir, folderError)) {
    Log::Errorf("PrefStore: {}; preferences are kept in memory only", folderError);
    return false;
  }
  std::filesystem::path file = dataDir / kFileName;
  std::string error;
  OpenResult result = OpenFile(file, error);
  // A damaged file gets exactly one second chance: it is moved aside and a new one opened. If that
  // attempt is also reported as damaged, it falls through to the failure branch below. The
  // connection must be closed before the files are renamed.
  if (result == OpenResult::Damaged) {
    CloseDb();
    values_.clear();
    skippedKeys_.clear();
    Log::Errorf("PrefStore: '{}' is damaged: {}", file.string(), error);
    if (!MoveAside(file)) return false;
    result = OpenFile(file, error);
  }
  if (result != OpenResult::Ok) {
    CloseDb();
    values_.clear();
    skippedKeys_.clear();
    Log::Errorf("PrefStore: cannot open '{}': {}; preferences are kept in memory only", file.string(), error);
    return false;
  }
  // Set only after a successful open, and before MakeReserve, which derives the reserve's path
  // from it.
  filePath_ = file;
  MakeReserve();
  return true;
}

void PrefStore::OpenInMemory() { Close(); }

bool PrefStore::Close() {
  bool kept = true;
  // Saving needs the connection and its prepared statements, so it comes before CloseDb. Without a
  // database, pending changes are dropped and the result is still true, since nothing was meant to
  // reach a disk.
  if (db_) {
    int pending = PendingCount();
    if (!Save()) {
      Log::Errorf("PrefStore: closing '{}' with {} unsaved changes lost", filePath_.string(), pending);
      kept = false;
    }
  }
  CloseDb();
  values_.clear();
  pending_.clear();
  skippedKeys_.clear();
  pendingDeleteAll_ = false;
  filePath_.clear();
  reservePath_.clear();
  hasReserve_ = false;
  space_ = Space::Ok;
  return kept;
}

void PrefStore::MakeReserve() {
  reservePath_ = filePath_;
  reservePath_ += kReserveSuffix;
  // A reserve from an earlier run counts when all of its blocks are really on the disk.
  struct stat st {};
  // st_blocks counts units of 512 bytes whatever the file system's block size, so 1 MB of real
  // storage shows as 2048. A sparse file can report the full st_size with far fewer blocks and is
  // then allocated again below.
  if (stat(reservePath_.c_str(), &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) >= kReserveBytes &&
      static_cast<uint64_t>(st.st_blocks) * 512 >= kReserveBytes) {
    hasReserve_ = true;
    return;
  }
  std::string error;
  int fd = PrivateFile::OpenForWrite(reservePath_, 0, error);
  // posix_fallocate returns its error number instead of setting errno, which is why err goes to
  // strerror. From here on, a non-empty error is the sign of failure.
  if (fd >= 0) {
    // Real blocks, not a sparse file: the point is that the room is taken now.
    if (int err = posix_fallocate(fd, 0, static_cast<off_t>(kReserveBytes)); err != 0) error = std::strerror(err);
    ::close(fd);
  }
  if (!error.empty()) {
    std::error_code ec;
    // A partly allocated reserve would take up room without being counted on, so it is deleted. A
    // failure here does not fail Open; the store just runs with hasReserve_ false.
    if (fd >= 0) std::filesystem::remove(reservePath_, ec);
    Log::Errorf("PrefStore: cannot keep a {} MB reserve at '{}': {}; a full disk will stop the saves at once",
                kReserveMegabytes, reservePath_.string(), error);
    return;
  }
  hasReserve_ = true;
}

bool PrefStore::FreeReserve() {
  if (!hasReserve_) return false;
  // Cleared before the removal, so the reserve is tried once per open even when removing it fails.
  // Save relies on a true result meaning that the file was really deleted and a retry is
  // worthwhile.
  hasReserve_ = false;
  std::error_code ec;
  if (!std::filesystem::remove(reservePath_, ec)) {
    Log::Errorf("PrefStore: cannot remove the reserve '{}': {}", reservePath_.string(),
                ec ? ec.message() : "it is gone");
    return false;
  }
  return true;
}

void PrefStore::SetSpace(Space space) {
  // Listeners hear about changes only, so repeated failures on a full disk notify them once.
  // space_ is updated before the call, so a listener that causes the same state to be set again
  // does not recurse.
  if (space_ == space) return;
  space_ = space;
  spaceChanged_.Invoke(space);
}

void PrefStore::CloseDb() {
  // Statements are finalized before their connection is closed. Finalizing null does nothing and
  // the pointers are reset, so this may be called after a half-finished OpenFile or twice in a
  // row.
  for (sqlite3_stmt** stmt : {&upsert_, &delete_, &deleteAll_}) {
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
  }
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool PrefStore::ExecSimple(const char* sql, std::string& error) {
  char* msg = nullptr;
  int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &msg);
  if (rc != SQLITE_OK) {
    // The message is allocated by SQLite, so it is copied into error before sqlite3_free releases
    // it. Callers that need the code as well read it from db_ straight afterwards.
    error = fmt::format("{}: {} (code {})", sql, msg ? msg : sqlite3_errstr(rc), rc);
    sqlite3_free(msg);
    return false;
  }
  return true;
}

PrefStore::OpenResult PrefStore::OpenFile(const std::filesystem::path& file, std::string& error) {
  // The database is made private before SQLite sees it; SQLite gives its journal and write-ahead
  // files the database's mode. Side files left by an earlier version are tightened too.
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    std::string ignored;  // a folder we cannot write to is reported by SQLite below
    if (int fd = PrivateFile::OpenForWrite(file, 0, ignored); fd >= 0) ::close(fd);
  }
  // The empty suffix stands for the database itself. A file that cannot be tightened is logged,
  // and opening goes on.
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
    std::filesystem::path side = file;
    side += suffix;
    std::string why;
    if (!PrivateFile::Tighten(side, why)) Log::Errorf("PrefStore: {}", why);
  }
  // NOMUTEX leaves out the per-connection lock, so this connection must never be used by two
  // threads at once. SQLite usually hands back a handle even when opening fails; it carries the
  // message, and the caller must release it with CloseDb.
  int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) {
    error = DbError(db_, rc);
    return OpenResult::Failed;
  }
  sqlite3_extended_result_codes(db_, 1);

  // Integrity first: garbage bytes fail here with "file is not a database", a cut-off file
  // with a list of problems.
  sqlite3_stmt* check = nullptr;
  // Preparing can already fail on a bad file, because SQLite may have to read the schema first. A
  // healthy database yields a single row, "ok"; otherwise the rows list problems, and the first
  // one is enough to report.
  rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
  if (rc != SQLITE_OK) {
    error = DbError(db_, rc);
    return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
  }
  rc = sqlite3_step(check);
  if (rc == SQLITE_ROW) {
    // Copied into a string because finalizing the statement frees the text that the view points
    // to.
    std::string first(ColumnText(check, 0));
    sqlite3_finalize(check);
    if (first != "ok") {
      error = fmt::format("integrity check failed: {}", first);
      return OpenResult::Damaged;
    }
  } else {
    error = DbError(db_, rc);
    sqlite3_finalize(check);
    return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
  }

  // A table named prefs that is not ours (other columns, no unique key) makes the file
  // unusable; find out before changing anything, so the file is moved aside as it was.
  const char* kUpsertSql =
      "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
      "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
  sqlite3_stmt* probe = nullptr;
  rc = sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_schema WHERE name = 'prefs'", -1, &probe, nullptr);
  bool tableExists = false;
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(probe);
    tableExists = rc == SQLITE_ROW;
    // A row means the name is taken and no row means it is free. Both are successes, so they are
    // folded into SQLITE_OK to leave only real errors for the check below.
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  sqlite3_finalize(probe);
  if (rc != SQLITE_OK) {
    error = DbError(db_, rc);
    return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
  }
  if (tableExists) {
    // Preparing only compiles the SQL, so no row is touched. The upsert fails to compile when a
    // column is missing or when key has no unique constraint for ON CONFLICT(key) to match.
    for (const char* sql : {kUpsertSql, "SELECT key, type, value FROM prefs"}) {
      rc = sqlite3_prepare_v2(db_, sql, -1, &probe, nullptr);
      sqlite3_finalize(probe);
      if (rc != SQLITE_OK) {
        error = fmt::format("the prefs table is not a preference table: {}", DbError(db_, rc));
        return OpenResult::Damaged;
      }
    }
  }

  // WAL with synchronous=NORMAL: a committed transaction survives the process being killed.
  if (!ExecSimple("PRAGMA journal_mode=WAL", error) || !ExecSimple("PRAGMA synchronous=NORMAL", error) ||
      !ExecSimple("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value)", error)) {
    // ExecSimple returns only text, so the code that separates damage from other failures is taken
    // from the connection, which still holds the result of the failed statement.
    return IsDamage(sqlite3_extended_errcode(db_)) ? OpenResult::Damaged : OpenResult::Failed;
  }
  struct {
    sqlite3_stmt** stmt;
    const char* sql;
  } statements[] = {
      {&upsert_, kUpsertSql},
      {&delete_, "DELETE FROM prefs WHERE key = ?1"},
      {&deleteAll_, "DELETE FROM prefs"},
  };
  for (auto& s : statements) {
    // Prepared after CREATE TABLE, since compiling needs the table to exist. The persistent flag
    // tells SQLite that these statements are kept for long and reused, here until CloseDb.
    rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
    if (rc != SQLITE_OK) {
      error = fmt::format("{}: {}", s.sql, DbError(db_, rc));
      return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
    }
  }
  if (!LoadRows(error)) {
    int code = sqlite3_extended_errcode(db_);
    return IsDamage(code) ? OpenResult::Damaged : OpenResult::Failed;
  }
  return OpenResult::Ok;
}

// Fills values_ directly instead of through the setters, so a loaded value is not marked as
// pending. A bad row costs only itself: it is logged, left on disk, and its key kept in
// skippedKeys_ so that DeleteKey can still remove it. A failing read fails the whole load.
bool PrefStore::LoadRows(std::string& error) {
  sqlite3_stmt* select = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &select, nullptr);
  if (rc != SQLITE_OK) {
    error = DbError(db_, rc);
    return false;
  }
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    // SQLite allows NULL in a TEXT PRIMARY KEY column, so this can occur. Such a row has no key to
    // remember and goes away only with DeleteAll.
    if (sqlite3_column_type(select, 0) == SQLITE_NULL) {
      Log::Error("PrefStore: skipping a damaged row with no key");
      continue;
    }
    std::string key(ColumnText(select, 0));
    auto skip = [&](std::string_view why) {
      Log::Errorf("PrefStore: skipping damaged row '{}': {}", key, why);
      skippedKeys_.insert(key);
    };
    if (sqlite3_column_type(select, 1) != SQLITE_INTEGER) {
      skip("type code is not an integer");
      continue;
    }
    int64_t type = sqlite3_column_int64(select, 1);
    // The type is taken before the value is read, because a column call that converts the value
    // makes its reported type undefined afterwards.
    int valueType = sqlite3_column_type(select, 2);
    Value v;
    if (type == kTypeInt) {
      int64_t i = sqlite3_column_int64(select, 2);
      if (valueType != SQLITE_INTEGER) {
        skip("int row holds a non-integer value");
        continue;
      }
      // Checked before narrowing: a stored 2147483648 is one past the int32_t maximum and is
      // skipped, where a bare cast would turn it into a negative number.
      if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) {
        skip(fmt::format("int value {} is out of 32-bit range", i));
        continue;
      }
      v.type = Entry::Type::Int;
      v.i = static_cast<int32_t>(i);
    } else if (type == kTypeFloat) {
      v.type = Entry::Type::Float;
      if (valueType == SQLITE_NULL) {
        v.f = std::numeric_limits<float>::quiet_NaN();  // SQLite stores a NaN as NULL
      } else if (valueType == SQLITE_FLOAT || valueType == SQLITE_INTEGER) {
        // Integers are accepted as well, so a stored 3 reads as 3.0.
        double d = sqlite3_column_double(select, 2);
        if (!DoubleToFloat(d, v.f)) {
          skip(fmt::format("float value {} is out of 32-bit range", d));
          continue;
        }
      } else {
        skip("float row holds a non-numeric value");
        continue;
      }
    } else if (type == kTypeString) {
      if (valueType != SQLITE_TEXT) {
        skip("text row holds a non-text value");
        continue;
      }
      v.type = Entry::Type::String;
      v.s = std::string(ColumnText(select, 2));
    } else {
      skip(fmt::format("unknown type code {}", type));
      continue;
    }
    values_[key] = std::move(v);
  }
  if (rc != SQLITE_DONE) {
    error = DbError(db_, rc);
    sqlite3_finalize(select);
    // All or nothing: rows read before the error are dropped, so a failed load leaves no partial
    // set behind.
    values_.clear();
    skippedKeys_.clear();
    return false;
  }
  sqlite3_finalize(select);
  return true;
}

bool PrefStore::MoveAside(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::path aside;
  // Takes the first free number, so earlier damaged copies are never overwritten: with .damaged-1
  // present, the file becomes prefs.sqlite.damaged-2. An error from exists also ends the search,
  // since a name that cannot be checked cannot be taken as free.
  for (int n = 1;; ++n) {
    aside = file;
    aside += fmt::format(".damaged-{}", n);
    if (!std::filesystem::exists(aside, ec) && !ec) break;
    if (ec || n > 100000) {
      Log::Errorf("PrefStore: cannot find a free name to move '{}' aside", file.string());
      return false;
    }
  }
  std::filesystem::rename(file, aside, ec);
  if (ec) {
    Log::Errorf("PrefStore: cannot move damaged '{}' to '{}': {}; preferences are kept in memory only",
                file.string(), aside.string(), ec.message());
    return false;
  }
  // The write-ahead log and its index belong to the damaged file; a fresh database must not replay them.
  for (const char* suffix : {"-wal", "-shm"}) {
    std::filesystem::path side = file;
    side += suffix;
    if (std::filesystem::exists(side, ec)) {
      // The suffix goes after the new name, as in prefs.sqlite.damaged-1-wal, which is where
      // SQLite looks for the log of the moved database. If the rename fails the side file is
      // deleted, because it must not stay beside the fresh database.
      std::filesystem::path sideAside = aside;
      sideAside += suffix;
      std::filesystem::rename(side, sideAside, ec);
      if (ec) std::filesystem::remove(side, ec);
    }
  }
  Log::Errorf("PrefStore: moved damaged '{}' to '{}' and started a fresh store", file.string(), aside.string());
  return true;
}

int32_t PrefStore::GetInt(const std::string& key, int32_t def) const {
  auto it = values_.find(key);
  // Types are never converted: a key holding the float 2.0 gives def here. The other getters
  // follow the same rule.
  return it != values_.end() && it->second.type == Entry::Type::Int ? it->second.i : def;
}

float PrefStore::GetFloat(const std::string& key, float def) const {
  auto it = values_.find(key);
  return it != values_.end() && it->second.type == Entry::Type::Float ? it->second.f : def;
}

std::string PrefStore::GetString(const std::string& key, const std::string& def) const {
  auto it = values_.find(key);
  return it != values_.end() && it->second.type == Entry::Type::String ? it->second.s : def;
}

// Ignores the type, so this can be true while a getter of another type returns its default. Keys
// of rows skipped during loading count as absent.
bool PrefStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

void PrefStore::MarkPending(const std::string& key) {
  // The clock starts at the first unsaved change and later ones do not push it back, so steady
  // writing cannot postpone the automatic save forever. Only the key is recorded; the value is
  // looked up at save time, so many changes to one key cost one write.
  if (PendingCount() == 0) pendingSince_ = std::chrono::steady_clock::now();
  pending_.insert(key);
}

void PrefStore::SetInt(const std::string& key, int32_t value) {
  auto it = values_.find(key);
  // Setting an equal value of the same type costs no write; a change of type always counts as a
  // change. A key whose row was skipped is not in values_, so setting it goes through and
  // overwrites the bad row.
  if (it != values_.end() && it->second.type == Entry::Type::Int && it->second.i == value) return;
  values_[key] = Value{Entry::Type::Int, value, 0.f, {}};
  MarkPending(key);
}

void PrefStore::SetFloat(const std::string& key, float value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second.type == Entry::Type::Float && SameBits(it->second.f, value)) return;
  values_[key] = Value{Entry::Type::Float, 0, value, {}};
  MarkPending(key);
}

void PrefStore::SetString(const std::string& key, std::string value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second.type == Entry::Type::String && it->second.s == value) return;
  values_[key] = Value{Entry::Type::String, 0, 0.f, std::move(value)};
  MarkPending(key);
}

void PrefStore::DeleteKey(const std::string& key) {
  bool had = values_.erase(key) != 0;
  // The key is pending but gone from values_, which is how WritePending knows to delete its row.
  // Skipped keys are included because their rows are still on disk.
  if (had || skippedKeys_.count(key)) MarkPending(key);
}

void PrefStore::DeleteAll() {
  if (PendingCount() == 0) pendingSince_ = std::chrono::steady_clock::now();
  values_.clear();
  // Earlier changes are covered by the wipe and can be forgotten; later ones are added again and
  // written after it. Setting a, calling DeleteAll and setting b leaves a PendingCount of 2: the
  // wipe and b. The flag is set even when the map is empty, so skipped rows are removed too.
  pending_.clear();
  pendingDeleteAll_ = true;
}

int PrefStore::PendingCount() const { return static_cast<int>(pending_.size()) + (pendingDeleteAll_ ? 1 : 0); }

bool PrefStore::Save() {
  if (PendingCount() == 0) return true;
  if (!db_) {  // in memory: nothing to write
    pending_.clear();
    pendingDeleteAll_ = false;
    return true;
  }
  std::string error;
  int code = SQLITE_OK;
  bool saved = WritePending(error, code);
  // The order of the tests matters, because FreeReserve deletes the file: it must run only after a
  // failure caused by a full disk. The failed attempt was rolled back, so the retry writes the
  // whole set again.
  if (!saved && IsFull(code) && FreeReserve()) {
    Log::Errorf("PrefStore: the disk is full: saving {} changes to '{}' failed ({}); freed the {} MB reserve and "
                "saving again",
                PendingCount(), filePath_.string(), error, kReserveMegabytes);
    saved = WritePending(error, code);
    if (saved) SetSpace(Space::ReserveUsed);
  }
  if (saved) {
    // Done only after the commit. The bad rows have now been deleted or overwritten, so their keys
    // no longer need remembering.
    if (pendingDeleteAll_) skippedKeys_.clear();
    for (const std::string& key : pending_) skippedKeys_.erase(key);
    pending_.clear();
    pendingDeleteAll_ = false;
    return true;
  }
  Log::Errorf("PrefStore: saving {} changes to '{}' failed: {}; they stay pending", PendingCount(),
              filePath_.string(), error);
  if (IsFull(code)) {
    Log::Errorf("PrefStore: the disk is full and the store's reserve is used up: nothing more can be saved");
    SetSpace(Space::Full);
  }
  pendingSince_ = std::chrono::steady_clock::now();  // the next automatic attempt waits another delay
  return false;
}

// Writes everything in one transaction, so the file holds either all of the pending changes or
// none. It leaves pending_ and the wipe flag alone, which is what lets Save call it a second time.
bool PrefStore::WritePending(std::string& error, int& code) {
  auto fail = [&](const std::string& what) {
    // Read before the rollback, whose own result would replace it; Save needs the original code to
    // recognize a full disk. SQLite may already have rolled back by itself after such an error,
    // and autocommit being on shows that no transaction is left to end.
    code = sqlite3_extended_errcode(db_);
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    error = what;
    return false;
  };
  auto run = [&](sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    // A statement must be reset before it can be bound for the next key. Clearing the bindings
    // also drops the pointers to the caller's strings.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_DONE) error = DbError(db_, rc);
    return rc == SQLITE_DONE;
  };

  // IMMEDIATE takes the write lock at once, so a conflict with another connection shows up here
  // and not halfway through the changes.
  if (!ExecSimple("BEGIN IMMEDIATE", error)) return fail(error);
  // The wipe comes first; run after the loop, it would delete the values just written.
  if (pendingDeleteAll_ && !run(deleteAll_)) return fail(error);
  for (const std::string& key : pending_) {
    auto it = values_.find(key);
    sqlite3_stmt* stmt = it == values_.end() ? delete_ : upsert_;
    // SQLITE_STATIC makes SQLite keep the pointer without copying. That holds because pending_ and
    // values_ do not change until run has stepped the statement and cleared its bindings.
    sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (it != values_.end()) {
      const Value& v = it->second;
      switch (v.type) {
        case Entry::Type::Int:
          sqlite3_bind_int64(stmt, 2, kTypeInt);
          sqlite3_bind_int64(stmt, 3, v.i);
          break;
        case Entry::Type::Float:
          sqlite3_bind_int64(stmt, 2, kTypeFloat);
          sqlite3_bind_double(stmt, 3, static_cast<double>(v.f));  // exact; a NaN becomes NULL
          break;
        case Entry::Type::String:
          sqlite3_bind_int64(stmt, 2, kTypeString);
          sqlite3_bind_text64(stmt, 3, v.s.data(), v.s.size(), SQLITE_STATIC, SQLITE_UTF8);
          break;
      }
    }
    if (!run(stmt)) return fail(fmt::format("key '{}': {}", key, error));
  }
  if (!ExecSimple("COMMIT", error)) return fail(error);
  code = SQLITE_OK;
  return true;
}

void PrefStore::Pump() {
  if (PendingCount() == 0) return;
  std::chrono::duration<double> waited = std::chrono::steady_clock::now() - pendingSince_;
  // Nothing saves on a timer: the delay is only checked when Pump is called. With a delay of 0,
  // the next call after a change saves.
  if (waited.count() >= autoSaveDelay_) Save();
}

void PrefStore::SetAutoSaveDelay(double seconds) {
  // Written as a negated comparison so that NaN is refused along with negative numbers; seconds <
  // 0.0 would let NaN through, and Pump's test would then never be true.
  if (!(seconds >= 0.0)) {
    Log::Errorf("PrefStore: auto-save delay must be zero or more seconds, got {}; keeping {}", seconds,
                autoSaveDelay_);
    return;
  }
  autoSaveDelay_ = seconds;
}

std::vector<PrefStore::Entry> PrefStore::Entries() const {
  std::vector<Entry> out;
  out.reserve(values_.size());
  for (const auto& [key, v] : values_) out.push_back(Entry{key, v.type, v.i, v.f, v.s});
  // Sorted by key so that the order does not depend on the map. Keys are unique, so there are no
  // ties, and the entries are copies that later changes do not affect.
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  return out;
}

}  // namespace Engine

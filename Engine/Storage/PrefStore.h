#pragma once
// Engine::PrefStore — the key-value preference store. Typed values (32-bit int, 32-bit float,
// text) per key live in memory; writes are marked pending and reach the SQLite database
// `<dataDir>/prefs.sqlite` on Save(), all in one transaction. Pump() (once per frame) saves on
// its own once changes have waited AutoSaveDelay() real seconds, so a killed process loses at
// most about a second of changes. A damaged database file is moved aside and a fresh store
// is started. Main (frame) thread only.
//
// Beside the database the store keeps a reserve, `prefs.sqlite.reserve` (kReserveBytes of real
// disk blocks, made at Open). A save that fails because the disk is full frees the reserve and
// saves again: the changes reach the disk, and SpaceChanged() tells the game (ReserveUsed) so the
// player can be warned. A save that fails for lack of space with no reserve left makes the state
// Full: the changes stay pending and the game should end the run.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Engine/Core/Event.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

class PrefStore {
 public:
  /// One stored value, as listed by Entries(). Only the member matching `type` is meaningful.
  struct Entry {
    std::string key;
    enum class Type { Int, Float, String } type = Type::Int;
    int32_t i = 0;
    float f = 0.f;
    std::string s;
  };

  /// The process-wide store (starts empty, in memory, until Open()).
  static PrefStore& Instance();

  PrefStore();
  /// Closes the store (saving pending changes).
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  /// Closes any open store (saving it), creates `dataDir` if needed and opens/creates
  /// `dataDir/prefs.sqlite`, loading every row into memory. A damaged file is renamed to
  /// `prefs.sqlite.damaged-<N>` and a fresh store is created. Returns false (and keeps working
  /// in memory, with an error line) only when no database can be opened at all.
  bool Open(const std::filesystem::path& dataDir);
  /// Closes any open store (saving it) and starts an empty store with no file; Save() then
  /// succeeds without I/O.
  void OpenInMemory();
  /// Saves pending changes, closes the database and empties the store (in memory afterwards).
  /// False when pending changes could not be saved and are lost (with an error line).
  bool Close();
  /// True while a database file is open.
  bool IsOpen() const { return db_ != nullptr; }
  /// Path of the open database file (empty in memory).
  const std::filesystem::path& FilePath() const { return filePath_; }

  /// Value of `key` if it is stored as an int, else `def`.
  int32_t GetInt(const std::string& key, int32_t def = 0) const;
  /// Value of `key` if it is stored as a float, else `def`.
  float GetFloat(const std::string& key, float def = 0.f) const;
  /// Value of `key` if it is stored as text, else `def`.
  std::string GetString(const std::string& key, const std::string& def = "") const;
  /// True when `key` holds a value of any type.
  bool HasKey(const std::string& key) const;

  /// Stores an int under `key` (replacing any value of any type); pending until saved.
  void SetInt(const std::string& key, int32_t value);
  /// Stores a float under `key`; read back bit-exact (NaN comes back as a quiet NaN).
  void SetFloat(const std::string& key, float value);
  /// Stores text under `key` (any bytes, including quotes and NULs).
  void SetString(const std::string& key, std::string value);
  /// Removes `key`; pending until saved. No-op for a missing key.
  void DeleteKey(const std::string& key);
  /// Removes every key; pending until saved.
  void DeleteAll();

  /// Writes every pending change in one transaction. Returns true when nothing is pending
  /// afterwards; on failure logs an error and keeps the changes pending.
  bool Save();
  /// Per-frame hook: saves once changes have been pending for AutoSaveDelay() wall-clock
  /// seconds. After a failed save the next attempt waits another delay.
  void Pump();
  /// Seconds (real, steady clock) that changes may stay pending before Pump() saves. Default 0.5.
  double AutoSaveDelay() const { return autoSaveDelay_; }
  void SetAutoSaveDelay(double seconds);

  /// Every stored value, sorted by key.
  std::vector<Entry> Entries() const;
  /// Number of changes waiting for Save(): changed or deleted keys, plus one for a DeleteAll.
  int PendingCount() const;

  /// Bytes of the reserve kept beside the database: room for many saves once the disk is full.
  static constexpr uint64_t kReserveBytes = uint64_t{4} << 20;
  enum class Space {
    Ok,           // saves go through (with the reserve in place, if it could be made)
    ReserveUsed,  // a save met a full disk and went through on the freed reserve
    Full,         // a save failed for lack of space with no reserve left; its changes are pending
  };
  Space space() const { return space_; }
  /// Raised when space() changes to ReserveUsed or Full (once each per open store).
  Event<Space>& SpaceChanged() { return spaceChanged_; }
  /// True while the reserve file is in place.
  bool HasReserve() const { return hasReserve_; }

 private:
  struct Value {
    Entry::Type type = Entry::Type::Int;
    int32_t i = 0;
    float f = 0.f;
    std::string s;
  };

  enum class OpenResult { Ok, Damaged, Failed };
  OpenResult OpenFile(const std::filesystem::path& file, std::string& error);
  bool MoveAside(const std::filesystem::path& file);
  bool LoadRows(std::string& error);
  void CloseDb();
  void MarkPending(const std::string& key);
  bool ExecSimple(const char* sql, std::string& error);
  bool WritePending(std::string& error, int& code);
  void MakeReserve();
  bool FreeReserve();
  void SetSpace(Space space);

  std::unordered_map<std::string, Value> values_;
  std::unordered_set<std::string> pending_;       // keys whose memory state differs from disk
  std::unordered_set<std::string> skippedKeys_;   // damaged rows left on disk at load
  bool pendingDeleteAll_ = false;
  std::chrono::steady_clock::time_point pendingSince_{};
  double autoSaveDelay_ = 0.5;

  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  std::filesystem::path filePath_;
  std::filesystem::path reservePath_;
  bool hasReserve_ = false;
  Space space_ = Space::Ok;
  Event<Space> spaceChanged_;
};

}  // namespace Engine

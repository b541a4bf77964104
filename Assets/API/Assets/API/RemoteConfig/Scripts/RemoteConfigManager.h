#pragma once
// RemoteConfigManager — the game's tunable values, one entry per position of RemoteData
// (37 entries, positions 0..36, read by position, never by key). At start it loads the values
// cached by the previous run from the preference store ("RemoteConfigData_" + Key); once the
// ad manager sets CanInitServices it checks the configuration service, hands it the current
// values as defaults, fetches (cache expiry 0), activates, overwrites every entry, sets
// IsFetchComplete and calls OnFetchComplete. Survives scene changes; a second copy destroys
// its root object.
//
// Readers: entry N is RemoteData[N].Data. The static Try* readers below are the shared way to
// read an entry with a fallback: they answer false (the caller keeps its own value) while the
// fetch has not completed or the manager is absent; with anyState = true they read the cached
// or scene value whatever the state. A text that does not parse is a configuration error: one
// error line naming the entry and the text, and false.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Event.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Routine.h"

enum class RemoteConfigDataType : int32_t { Bool = 0, Int = 1, Float = 2, String = 3 };

/// One entry: the service key, how the value is read and cached, and the value in text form.
struct RemoteConfigData {
  std::string Key;
  RemoteConfigDataType DataType = RemoteConfigDataType::String;
  std::string Data;
};

class RemoteConfigManager : public Engine::Component {
 public:
  /// The instance (set in Awake, cleared in OnDestroy).
  static RemoteConfigManager* Ins;

  /// Number of entries the game reads (positions 0..36).
  static constexpr int kEntryCount = 37;
  /// Preference-key prefix of the cached entry values.
  static constexpr const char* kPrefPrefix = "RemoteConfigData_";

  /// Called once when the values are final (after SetData).
  Engine::Event<> OnFetchComplete;

  /// True once SetData has run.
  bool IsFetchComplete() const { return IsFetchComplete_; }
  void IsFetchComplete(bool value) { IsFetchComplete_ = value; }

  /// Scene setting; not consulted.
  bool IsUseRemoteConfig = true;
  /// The entries, laid out by the scene builder (LoadEntries) before the first frame.
  std::vector<RemoteConfigData> RemoteData;
  /// The defaults handed to the service.
  std::map<std::string, std::string> defaults;

  /// Adds one key -> default pair to `defaults`.
  void SetDefault(const std::string& key, const std::string& defaultValue);

  /// Reads the entries file (Assets/Data/remote_config.json): {"entries":[{"key","type","default"
  /// or "defaultFile"}...]}; "type" is "Bool", "Int", "Float" or "String"; "defaultFile" is a path
  /// relative to the file's folder whose whole text becomes the default. False with `error` set
  /// (out untouched) for a missing or malformed file, a bad entry, a duplicate key, or a count
  /// other than kEntryCount.
  static bool LoadEntries(const std::filesystem::path& file, std::vector<RemoteConfigData>& out, std::string& error);

  // ---- shared readers (see the header comment) ----------------------------------------
  /// Entry n as a 32-bit integer (plain decimal, surrounding blanks allowed).
  static bool TryGetInt(int n, int32_t& out, bool anyState = false);
  /// Entry n as a 64-bit integer.
  static bool TryGetLong(int n, int64_t& out, bool anyState = false);
  /// Entry n as a finite 32-bit float (decimal text, exponent allowed).
  static bool TryGetFloat(int n, float& out, bool anyState = false);
  /// Entry n as a boolean ("True"/"False", any case).
  static bool TryGetBool(int n, bool& out, bool anyState = false);
  /// Entry n's text as it stands (JSON tables and other texts).
  static bool TryGetString(int n, std::string& out, bool anyState = false);

  /// Entry n split at `sep`, each item a 64-bit integer; empty items are skipped. strict: any other
  /// item that does not parse makes the whole list fail (ok false, error line, empty result);
  /// lenient: such items are skipped with an error line. ok is false (empty result) also while the
  /// fetch has not completed (unless anyState).
  static std::vector<int64_t> GetLongList(int n, bool strict, bool& ok, char sep = '|', bool anyState = false);
  /// Same for 32-bit integers.
  static std::vector<int32_t> GetIntList(int n, bool strict, bool& ok, char sep = '|', bool anyState = false);
  /// Entry n split at `sep`, position by position: item k parsed as a 64-bit integer, or nullopt
  /// where it does not parse (one error line per such item). For lists applied item by item.
  static std::vector<std::optional<int64_t>> GetLongItems(int n, bool& ok, char sep = '|', bool anyState = false);
  /// Entry n split at `sep` into raw items (empty items kept).
  static std::vector<std::string> GetItems(int n, bool& ok, char sep = '|', bool anyState = false);

  // ---- text forms (no logging) -----------------------------------------------------------
  static bool ParseBoolText(const std::string& text, bool& out);
  static bool ParseInt32Text(const std::string& text, int32_t& out);
  static bool ParseInt64Text(const std::string& text, int64_t& out);
  static bool ParseFloatText(const std::string& text, float& out);
  /// "True" / "False".
  static std::string BoolText(bool v);
  /// Shortest text that reads back as the same float ("0.1", "60").
  static std::string FloatText(float v);
  /// A configuration text as error lines show it: its first `limit` bytes made printable, then
  /// "... (N bytes)", so a long, binary or multi-line value still makes one short line.
  static std::string ShownText(std::string_view text, size_t limit = 60);

  // ---- the start-up chain -----------------------------------------------------------------
  /// InitData, then waits for the ad manager's CanInitServices, checks the service, and goes on.
  Engine::Routine WaitInitServices();
  /// Waits until the ad manager exists, then InitDefault.
  Engine::Routine IEWaitSetDefaultData();
  /// Loads the cached values into every entry.
  void InitData();
  /// Builds `defaults` (three ads keys, then every entry) and hands them to the service.
  void InitDefault();
  /// Fetches with cache expiry zero.
  void FetchData();
  /// Activates on success, then SetData.
  void FetchComplete();
  /// Overwrites every entry from the service, caches it, stores "MoreGame", completes.
  void SetData();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnServicesInitCompleted();
  // Entry n's text for a reader, or nullptr (no manager, out of range, or not complete).
  static const RemoteConfigData* EntryFor(int n, bool anyState);

  bool IsFetchComplete_ = false;
  bool started_ = false;
  std::string adsKey_ = "test_android";  // the ad manager's settings key, taken when the defaults are set
};

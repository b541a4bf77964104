/*
 * Keeps the game's configuration entries as text, fills them from the preference cache, replaces
 * them with fetched values and serves them by index as numbers, booleans, text or lists. Start
 * launches a chain in which each step is started by the one before: InitData, the dependency
 * check, InitDefault, FetchData, FetchComplete and SetData. The readers parse the text in
 * RemoteData on every call and refuse to answer before SetData has set IsFetchComplete_, unless
 * the caller passes anyState. If the chain stops early, the flag stays false and the cached values
 * remain.
 */
#include "RemoteConfig/Scripts/RemoteConfigManager.h"
#include "Engine/Core/Text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string_view>
#include <system_error>

#include "Ads/Scripts/AdManager.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Storage/PrefStore.h"
#include "ServiceHub.h"

namespace fs = std::filesystem;
using Engine::RemoteConfig::DependencyStatus;
using Engine::RemoteConfig::FetchStatus;
using Engine::RemoteConfig::ValueSource;

RemoteConfigManager* RemoteConfigManager::Ins = nullptr;

namespace {

constexpr const char* kAdsSettingPref = "AdsSetting";
constexpr const char* kMoreGamePref = "MoreGame";
// The suffixes are appended to the advertising key. With the key "test_android" the link is looked
// up as "test_android_more_game_link".
constexpr const char* kMoreGameSuffix = "_more_game_link";
constexpr const char* kNotificationSuffix = "_notification_setting";

using Engine::Text::Trim;

// Trimmed number text without a leading '+' (std::from_chars does not take one).
std::string_view NumberText(std::string_view s) {
  s = Trim(s);
  // "+7" becomes "7". A sign after the plus blocks the removal, otherwise "+-7" would be read as
  // -7; left whole, it is rejected by std::from_chars.
  if (s.size() > 1 && s[0] == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
  return s;
}

// The whole trimmed text must be one number in the range of Int: "12abc", "3.0" and an overflowing
// value all fail. out is written only on success, which is what lets callers keep a fallback in
// it.
template <class Int>
bool ParseIntegerText(const std::string& text, Int& out) {
  std::string_view t = NumberText(text);
  if (t.empty()) return false;
  Int v{};
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || end != t.data() + t.size()) return false;
  out = v;
  return true;
}

std::string Shown(std::string_view text) { return RemoteConfigManager::ShownText(text); }

// The service reads any text as a number or a boolean (0 or false when it is neither); a value that
// is neither is a configuration error, and the entry keeps what it had.
bool ReadsAsNumber(std::string_view text) {
  // Serves Int and Float entries alike, so "1e3" passes for both. The finite check is needed
  // because std::from_chars also accepts "inf" and "nan".
  std::string_view t = NumberText(text);
  double d = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), d, std::chars_format::general);
  return !t.empty() && ec == std::errc() && end == t.data() + t.size() && std::isfinite(d);
}

// Accepts more words than ParseBoolText. SetData writes the result back as "True" or "False", so
// the stricter reader can still parse an entry that arrived as "on".
bool ReadsAsBool(std::string_view text) {
  std::string_view t = Trim(text);
  for (std::string_view word : {"true", "false", "1", "0", "yes", "no", "y", "n", "on", "off"})
    if (t.size() == word.size() && std::equal(t.begin(), t.end(), word.begin(), [](char x, char y) {
          // Only the input is lowered, so the words in the list must stay in lower case.
          return std::tolower(static_cast<unsigned char>(x)) == y;
        }))
      return true;
  return false;
}

// Turns "a\r\nb" into "a\nb", so that texts with Windows line ends leave no stray character in the
// values.
std::string WithoutCarriageReturns(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
  return s;
}

const char* TypeName(RemoteConfigDataType t) {
  switch (t) {
    case RemoteConfigDataType::Bool: return "Bool";
    case RemoteConfigDataType::Int: return "Int";
    case RemoteConfigDataType::Float: return "Float";
    case RemoteConfigDataType::String: return "String";
  }
  return "?";
}

// Takes the number 0 to 3 or the exact name, case included. The bound guards the cast, which would
// accept any number. A new type needs the bound, the list below and TypeName extended together.
bool ParseTypeName(const nlohmann::json& j, RemoteConfigDataType& out) {
  if (j.is_number_integer()) {
    int64_t v = j.get<int64_t>();
    if (v < 0 || v > 3) return false;
    out = static_cast<RemoteConfigDataType>(v);
    return true;
  }
  if (!j.is_string()) return false;
  const std::string s = j.get<std::string>();
  for (auto t : {RemoteConfigDataType::Bool, RemoteConfigDataType::Int, RemoteConfigDataType::Float,
                 RemoteConfigDataType::String})
    if (s == TypeName(t)) {
      out = t;
      return true;
    }
  return false;
}

bool ReadWholeFile(const fs::path& path, std::string& text, std::string& error) {
  std::error_code ec;
  // The error_code form does not throw. A folder is reported like a missing file.
  if (!fs::is_regular_file(path, ec)) {
    error = fmt::format("{} does not exist", path.string());
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = fmt::format("cannot open {}", path.string());
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  // The test is on the input stream. Copying an empty file sets the fail bit of ss only, so an
  // empty file counts as read and gives empty text.
  if (in.bad()) {
    error = fmt::format("cannot read {}", path.string());
    return false;
  }
  text = ss.str();
  return true;
}

// The stored int of `key`, if one is stored as an int (two reads with different defaults agree).
bool StoredInt(const std::string& key, int32_t& out) {
  auto& store = Engine::PrefStore::Instance();
  // With nothing stored the reads give back 0 and 1 and differ. A stored 0 gives 0 twice, so it is
  // told apart from a missing key.
  int32_t a = store.GetInt(key, 0), b = store.GetInt(key, 1);
  if (a != b) return false;
  out = a;
  return true;
}

bool StoredFloat(const std::string& key, float& out) {
  auto& store = Engine::PrefStore::Instance();
  float a = store.GetFloat(key, 0.f), b = store.GetFloat(key, 1.f);
  // Compares bits because NaN is unequal to itself. With == a stored NaN would look like a missing
  // value, and InitData could not report it.
  if (std::memcmp(&a, &b, sizeof a) != 0) return false;
  out = a;
  return true;
}

}  // namespace

// ---- text forms -------------------------------------------------------------------------

bool RemoteConfigManager::ParseBoolText(const std::string& text, bool& out) {
  // Strict form for entry texts: "true" or "false" in any case with blanks around them. "1" and
  // "yes" fail here although ReadsAsBool takes them.
  std::string_view t = Trim(text);
  auto eq = [](std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
  };
  if (eq(t, "true")) {
    out = true;
    return true;
  }
  if (eq(t, "false")) {
    out = false;
    return true;
  }
  return false;
}

bool RemoteConfigManager::ParseInt32Text(const std::string& text, int32_t& out) { return ParseIntegerText(text, out); }

bool RemoteConfigManager::ParseInt64Text(const std::string& text, int64_t& out) { return ParseIntegerText(text, out); }

bool RemoteConfigManager::ParseFloatText(const std::string& text, float& out) {
  std::string_view t = NumberText(text);
  if (t.empty()) return false;
  float v = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
  // Overflow such as "1e39" shows up in ec. "inf" and "nan" parse without an error and are stopped
  // by the finite check.
  if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Shortens a value for log lines. With a limit of 10, a text of 25 bytes shows its first 10 bytes
// followed by "... (25 bytes)".
std::string RemoteConfigManager::ShownText(std::string_view text, size_t limit) {
  if (text.size() <= limit) return Engine::Text::Printable(text);
  return fmt::format("{}... ({} bytes)", Engine::Text::Printable(text.substr(0, limit)), text.size());
}

std::string RemoteConfigManager::BoolText(bool v) { return v ? "True" : "False"; }

// std::to_chars without a precision writes the shortest text that reads back as the same float,
// whatever the locale: 0.1f gives "0.1". ParseFloatText therefore recovers the exact value.
std::string RemoteConfigManager::FloatText(float v) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  if (ec != std::errc()) return "0";
  return std::string(buf, end);
}

// ---- the entries file -----------------------------------------------------------------------

bool RemoteConfigManager::LoadEntries(const fs::path& file, std::vector<RemoteConfigData>& out, std::string& error) {
  std::string text;
  if (!ReadWholeFile(file, text, error)) {
    error = "remote config entries: " + error;
    return false;
  }
  // With exceptions switched off, a syntax error gives a discarded value, which the next check
  // turns into an error text.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = fmt::format("remote config entries: {} is not valid JSON", file.string());
    return false;
  }
  if (!doc.is_object() || !doc.contains("entries") || !doc["entries"].is_array()) {
    error = fmt::format("remote config entries: {} has no \"entries\" list", file.string());
    return false;
  }
  const auto& list = doc["entries"];
  // Readers address entries by their position, so a list of another length is refused as a whole.
  if (list.size() != static_cast<size_t>(kEntryCount)) {
    error = fmt::format("remote config entries: {} lists {} entries, the game reads {}", file.string(), list.size(),
                        kEntryCount);
    return false;
  }
  std::vector<RemoteConfigData> entries;
  std::set<std::string> keys;
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& e = list[i];
    // Sets the error with the entry's position and returns false, so each check below can report
    // and leave in one statement.
    auto fail = [&](const std::string& why) {
      error = fmt::format("remote config entries: entry {} of {}: {}", i, file.string(), why);
      return false;
    };
    if (!e.is_object()) return fail("not an object");
    if (!e.contains("key") || !e["key"].is_string() || e["key"].get<std::string>().empty())
      return fail("no \"key\" text");
    RemoteConfigData d;
    d.Key = e["key"].get<std::string>();
    if (!keys.insert(d.Key).second) return fail(fmt::format("key \"{}\" is used twice", d.Key));
    if (!e.contains("type") || !ParseTypeName(e["type"], d.DataType))
      return fail("\"type\" is not one of Bool, Int, Float, String");
    // Equal flags mean both or neither are present; either case is refused.
    bool hasDefault = e.contains("default"), hasFile = e.contains("defaultFile");
    if (hasDefault == hasFile) return fail("needs exactly one of \"default\" and \"defaultFile\"");
    if (hasDefault) {
      if (!e["default"].is_string()) return fail("\"default\" is not text");
      d.Data = e["default"].get<std::string>();
    } else {
      if (!e["defaultFile"].is_string()) return fail("\"defaultFile\" is not text");
      // A relative path is taken from the folder of the entries file, not from the working
      // directory.
      fs::path p = file.parent_path() / e["defaultFile"].get<std::string>();
      std::string why;
      if (!ReadWholeFile(p, d.Data, why)) return fail(why);
    }
    // The default must read back as its own type, or every reader would start from a broken value.
    bool b;
    int32_t n;
    float f;
    if ((d.DataType == RemoteConfigDataType::Bool && !ParseBoolText(d.Data, b)) ||
        (d.DataType == RemoteConfigDataType::Int && !ParseInt32Text(d.Data, n)) ||
        (d.DataType == RemoteConfigDataType::Float && !ParseFloatText(d.Data, f)))
      return fail(fmt::format("default \"{}\" is not a {} text", d.Data, TypeName(d.DataType)));
    entries.push_back(std::move(d));
  }
  // The caller's list is replaced only after all entries have passed. On failure it stays as it
  // was and only error is filled.
  out = std::move(entries);
  return true;
}

// ---- shared readers ---------------------------------------------------------------------------

const RemoteConfigData* RemoteConfigManager::EntryFor(int n, bool anyState) {
  // Gate for all readers. A missing instance or an unfinished fetch gives null silently, as both
  // are normal during start-up. A bad index is logged, and it is tested before the fetch state so
  // that it shows up even early in the run.
  RemoteConfigManager* m = Ins;
  if (!m) return nullptr;
  if (n < 0 || n >= static_cast<int>(m->RemoteData.size())) {
    Engine::Log::Errorf("remote config: entry {} asked for, but there are {} entries", n, m->RemoteData.size());
    return nullptr;
  }
  if (!anyState && !m->IsFetchComplete_) return nullptr;
  // Points into RemoteData itself, so the pointer must not be kept across a change of the list's
  // size.
  return &m->RemoteData[n];
}

namespace {
void ReportMalformed(int n, const RemoteConfigData& e, const char* what) {
  Engine::Log::Errorf("remote config: entry {} ({}) \"{}\" is not {}; keeping the fallback", n, e.Key, Shown(e.Data),
                      what);
}
}  // namespace

// False leaves out untouched. A caller that presets 20 and meets the text "abc" gets false and
// still holds 20. The long, float and bool readers work the same way.
bool RemoteConfigManager::TryGetInt(int n, int32_t& out, bool anyState) {
  const RemoteConfigData* e = EntryFor(n, anyState);
  if (!e) return false;
  if (!ParseInt32Text(e->Data, out)) {
    ReportMalformed(n, *e, "a 32-bit integer");
    return false;
  }
  return true;
}

bool RemoteConfigManager::TryGetLong(int n, int64_t& out, bool anyState) {
  const RemoteConfigData* e = EntryFor(n, anyState);
  if (!e) return false;
  if (!ParseInt64Text(e->Data, out)) {
    ReportMalformed(n, *e, "a 64-bit integer");
    return false;
  }
  return true;
}

bool RemoteConfigManager::TryGetFloat(int n, float& out, bool anyState) {
  const RemoteConfigData* e = EntryFor(n, anyState);
  if (!e) return false;
  if (!ParseFloatText(e->Data, out)) {
    ReportMalformed(n, *e, "a number");
    return false;
  }
  return true;
}

bool RemoteConfigManager::TryGetBool(int n, bool& out, bool anyState) {
  const RemoteConfigData* e = EntryFor(n, anyState);
  if (!e) return false;
  if (!ParseBoolText(e->Data, out)) {
    ReportMalformed(n, *e, "True or False");
    return false;
  }
  return true;
}

bool RemoteConfigManager::TryGetString(int n, std::string& out, bool anyState) {
  const RemoteConfigData* e = EntryFor(n, anyState);
  if (!e) return false;
  out = e->Data;
  return true;
}

// Empty fields are kept: "1,,3" split at ',' gives "1", "" and "3", a trailing separator adds a
// last empty item, and an empty text gives one empty item. ok is false only when the entry cannot
// be read at all.
std::vector<std::string> RemoteConfigManager::GetItems(int n, bool& ok, char sep, bool anyState) {
  std::vector<std::string> items;
  const RemoteConfigData* e = EntryFor(n, anyState);
  ok = e != nullptr;
  if (!e) return items;
  std::string_view rest = e->Data;
  for (;;) {
    size_t p = rest.find(sep);
    items.emplace_back(rest.substr(0, p));
    if (p == std::string_view::npos) break;
    rest.remove_prefix(p + 1);
  }
  return items;
}

namespace {
// For "1,x,3" the strict form logs the bad item, clears ok and returns nothing, while the lenient
// form logs it and returns 1 and 3 with ok still true. Blank items are dropped silently in both
// forms, so positions in the result may differ from those in the text.
template <class Int>
std::vector<Int> ParseList(int n, bool strict, bool& ok, char sep, bool anyState, const char* what) {
  std::vector<Int> values;
  std::vector<std::string> items = RemoteConfigManager::GetItems(n, ok, sep, anyState);
  if (!ok) return values;
  // Reaching this line means EntryFor has already found an instance and a valid index, so neither
  // needs checking again.
  const RemoteConfigData& e = RemoteConfigManager::Ins->RemoteData[n];
  for (size_t k = 0; k < items.size(); ++k) {
    if (Trim(items[k]).empty()) continue;
    Int v{};
    if (ParseIntegerText(items[k], v)) {
      values.push_back(v);
      continue;
    }
    if (strict) {
      Engine::Log::Errorf("remote config: entry {} ({}) \"{}\": item {} \"{}\" is not {}; keeping the fallback", n,
                          e.Key, Shown(e.Data), k, Shown(items[k]), what);
      ok = false;
      return {};
    }
    Engine::Log::Errorf("remote config: entry {} ({}): skipping item {} \"{}\", not {}", n, e.Key, k, Shown(items[k]),
                        what);
  }
  return values;
}
}  // namespace

std::vector<int64_t> RemoteConfigManager::GetLongList(int n, bool strict, bool& ok, char sep, bool anyState) {
  return ParseList<int64_t>(n, strict, ok, sep, anyState, "a 64-bit integer");
}

std::vector<int32_t> RemoteConfigManager::GetIntList(int n, bool strict, bool& ok, char sep, bool anyState) {
  return ParseList<int32_t>(n, strict, ok, sep, anyState, "a 32-bit integer");
}

// Keeps the positions, unlike the list readers: "5,,7" gives 5, no value, 7. A blank item counts
// as malformed here and is logged.
std::vector<std::optional<int64_t>> RemoteConfigManager::GetLongItems(int n, bool& ok, char sep, bool anyState) {
  std::vector<std::optional<int64_t>> values;
  std::vector<std::string> items = GetItems(n, ok, sep, anyState);
  if (!ok) return values;
  const RemoteConfigData& e = Ins->RemoteData[n];
  for (size_t k = 0; k < items.size(); ++k) {
    int64_t v = 0;
    if (ParseInt64Text(items[k], v)) {
      values.emplace_back(v);
    } else {
      Engine::Log::Errorf("remote config: entry {} ({}): item {} \"{}\" is not a 64-bit integer", n, e.Key, k,
                          Shown(items[k]));
      values.emplace_back(std::nullopt);
    }
  }
  return values;
}

// ---- lifecycle ----------------------------------------------------------------------------

void RemoteConfigManager::SetDefault(const std::string& key, const std::string& defaultValue) {
  // Goes into the map that InitDefault hands to the service. A call after that hand-over does not
  // reach the service, and InitDefault overwrites an equal key.
  defaults[key] = defaultValue;
}

void RemoteConfigManager::Awake() {
  if (Ins && Ins != this) {
    Engine::Log::Info("RemoteConfigManager: another instance exists; removing this one");
    Engine::GameObject::Destroy(transform()->root()->gameObject());
    return;
  }
  Ins = this;
  Engine::SceneManager::DontDestroyOnLoad(transform()->root()->gameObject());
}

void RemoteConfigManager::Start() {
  // The routine starts here rather than in Awake so that it sees the entries the scene builder
  // assigned after adding the component.
  if (Ins != this || started_) return;
  // Lets the chain start only once for this instance. A duplicate has already left, because Ins
  // does not point to it.
  started_ = true;
  StartCoroutine(WaitInitServices());
}

void RemoteConfigManager::OnDestroy() {
  if (Ins == this) Ins = nullptr;
}

// ---- the start-up chain -----------------------------------------------------------------------

Engine::Routine RemoteConfigManager::WaitInitServices() {
  // Runs before the first wait, so readers that pass anyState find cached values while the
  // advertising side is still getting ready.
  InitData();
  co_await Engine::WaitUntil{[] { return AdManager::Ins != nullptr && AdManager::Ins->CanInitServices; }};
  Engine::RemoteConfig::Service* service = ServiceHub::RemoteConfig();
  if (!service) {
    // Ending here leaves IsFetchComplete_ false. The ordinary readers go on returning false, and
    // LogEventManager keeps holding its events.
    Engine::Log::Error("RemoteConfigManager: no configuration service is installed; keeping the cached values");
    co_return;
  }
  // The answer may come after this object is destroyed, so the callback holds a weak reference and
  // does nothing once it is null. The later steps follow the same pattern.
  Engine::Weak<RemoteConfigManager> self(this);
  service->CheckDependencies([self](DependencyStatus status) {
    RemoteConfigManager* me = self.Get();
    if (!me) return;
    if (status != DependencyStatus::Available) {
      Engine::Log::Errorf("RemoteConfigManager: the configuration service is not available (status {}); keeping the "
                          "cached values",
                          static_cast<int>(status));
      return;
    }
    me->OnServicesInitCompleted();
  });
}

void RemoteConfigManager::OnServicesInitCompleted() {
  // The service is looked up afresh at each step because it may have been removed between two
  // callbacks.
  Engine::RemoteConfig::Service* service = ServiceHub::RemoteConfig();
  if (!service) {
    Engine::Log::Error("RemoteConfigManager: the configuration service went away before start");
    return;
  }
  service->SetAnalyticsCollectionEnabled(true);
  service->SetUserProperty("sign_up_method", "Google");
  service->SetSessionTimeout(30.0 * 60.0);
  StartCoroutine(IEWaitSetDefaultData());
}

Engine::Routine RemoteConfigManager::IEWaitSetDefaultData() {
  // InitDefault takes the advertising key from the ad manager, so it must not run before one
  // exists.
  co_await Engine::WaitUntil{[] { return AdManager::Ins != nullptr; }};
  InitDefault();
}

// For each entry a stored value wins over the default text. Either way the text is rewritten in
// standard form, so a default of "+07" for an Int entry becomes "7". The default is parsed first,
// before Data can be overwritten.
void RemoteConfigManager::InitData() {
  auto& store = Engine::PrefStore::Instance();
  for (size_t i = 0; i < RemoteData.size(); ++i) {
    RemoteConfigData& e = RemoteData[i];
    const std::string key = kPrefPrefix + e.Key;
    switch (e.DataType) {
      case RemoteConfigDataType::Bool: {
        bool def = false;
        bool defOk = ParseBoolText(e.Data, def);
        int32_t stored = 0;
        if (StoredInt(key, stored)) {
          // Any stored number other than 1 reads as False.
          e.Data = BoolText(stored == 1);
        } else if (defOk) {
          e.Data = BoolText(def);
        } else {
          // With neither a stored value nor a readable default the text stays as it is, and the
          // typed readers will report it as malformed.
          Engine::Log::Errorf("remote config: entry {} ({}) default \"{}\" is not True or False", i, e.Key,
                              Shown(e.Data));
        }
        break;
      }
      case RemoteConfigDataType::Int: {
        int32_t def = 0;
        bool defOk = ParseInt32Text(e.Data, def);
        int32_t stored = 0;
        if (StoredInt(key, stored)) {
          e.Data = std::to_string(stored);
        } else if (defOk) {
          e.Data = std::to_string(def);
        } else {
          Engine::Log::Errorf("remote config: entry {} ({}) default \"{}\" is not a 32-bit integer", i, e.Key,
                              Shown(e.Data));
        }
        break;
      }
      case RemoteConfigDataType::Float: {
        float def = 0;
        bool defOk = ParseFloatText(e.Data, def);
        float stored = 0;
        bool haveStored = StoredFloat(key, stored);
        if (haveStored && !std::isfinite(stored)) {
          Engine::Log::Errorf("remote config: cached value of entry {} ({}) is not a finite number; ignoring it", i,
                              e.Key);
          haveStored = false;
        }
        if (haveStored) {
          e.Data = FloatText(stored);
        } else if (defOk) {
          e.Data = FloatText(def);
        } else {
          Engine::Log::Errorf("remote config: entry {} ({}) default \"{}\" is not a number", i, e.Key,
                              Shown(e.Data));
        }
        break;
      }
      case RemoteConfigDataType::String:
        // The scene text is passed as the fallback, so it survives when nothing is stored.
        e.Data = store.GetString(key, e.Data);
        break;
    }
  }
  Engine::Log::Infof("RemoteConfigManager: {} entries loaded from the cache and the scene", RemoteData.size());
}

void RemoteConfigManager::InitDefault() {
  Engine::RemoteConfig::Service* service = ServiceHub::RemoteConfig();
  if (!service) {
    Engine::Log::Error("RemoteConfigManager: the configuration service went away before the defaults were set");
    return;
  }
  adsKey_ = AdManager::Ins ? AdManager::Ins->androidSettingKey : std::string("test_android");
  auto& store = Engine::PrefStore::Instance();
  const std::string moreGameKey = adsKey_ + kMoreGameSuffix, notificationKey = adsKey_ + kNotificationSuffix;
  defaults[adsKey_] = store.GetString(kAdsSettingPref, "O");
  // A link that SetData stored in an earlier run serves as this run's default.
  defaults[moreGameKey] = store.GetString(kMoreGamePref, "");
  defaults[notificationKey] = "O";
  for (size_t i = 0; i < RemoteData.size(); ++i) {
    const RemoteConfigData& e = RemoteData[i];
    // The three advertising keys have had their defaults set above. An entry with the same name
    // would overwrite one of them, so it is left out.
    if (e.Key == adsKey_ || e.Key == moreGameKey || e.Key == notificationKey) {
      Engine::Log::Errorf("remote config: entry {} uses the advertising key \"{}\"; its default is not handed over", i,
                          e.Key);
      continue;
    }
    // Data already holds the cached value where there was one, so the defaults given to the
    // service reflect earlier runs and not just the scene.
    defaults[e.Key] = e.Data;
  }
  Engine::Weak<RemoteConfigManager> self(this);
  service->SetDefaults(defaults, [self] {
    if (RemoteConfigManager* me = self.Get()) me->FetchData();
  });
}

void RemoteConfigManager::FetchData() {
  Engine::RemoteConfig::Service* service = ServiceHub::RemoteConfig();
  if (!service) {
    Engine::Log::Error("RemoteConfigManager: the configuration service went away before the fetch");
    return;
  }
  Engine::Log::Info("RemoteConfigManager: fetching");
  Engine::Weak<RemoteConfigManager> self(this);
  // The callback carries no result; FetchComplete asks the service for the status itself.
  service->Fetch(0.0, [self] {
    if (RemoteConfigManager* me = self.Get()) me->FetchComplete();
  });
}

void RemoteConfigManager::FetchComplete() {
  Engine::RemoteConfig::Service* service = ServiceHub::RemoteConfig();
  if (!service) {
    Engine::Log::Error("RemoteConfigManager: the configuration service went away during the fetch");
    return;
  }
  if (service->LastFetchStatus() != FetchStatus::Success) {
    Engine::Log::Info("RemoteConfigManager: fetch not successful; using the defaults and earlier values");
    // A failed fetch still ends in SetData, so the configuration counts as complete. Readers then
    // answer with the values at hand, and held analytics events are released.
    SetData();
    return;
  }
  Engine::Weak<RemoteConfigManager> self(this);
  // The flag passed by the service is not looked at. SetData runs either way and reads whatever
  // values the service then holds.
  service->Activate([self](bool) {
    if (RemoteConfigManager* me = self.Get()) me->SetData();
  });
}

void RemoteConfigManager::SetData() {
  Engine::RemoteConfig::Service* service = ServiceHub::RemoteConfig();
  if (!service) {
    Engine::Log::Error("RemoteConfigManager: the configuration service went away before the values were read");
    return;
  }
  auto& store = Engine::PrefStore::Instance();
  const bool fetchSucceeded = service->LastFetchStatus() == Engine::RemoteConfig::FetchStatus::Success;
  for (size_t i = 0; i < RemoteData.size(); ++i) {
    RemoteConfigData& e = RemoteData[i];
    Engine::RemoteConfig::Value v = service->GetValue(e.Key);
    // Static means that the service knows neither a fetched value nor a default for the key. Its
    // empty answer must not replace the text already held.
    if (v.source == ValueSource::Static) {
      Engine::Log::Errorf("remote config: the service has no value for entry {} ({}); keeping \"{}\"", i, e.Key,
                          Shown(e.Data));
      continue;
    }
    // After a successful fetch every entry is cached, so the next run starts from this run's
    // values. After a failed one only values activated by an earlier run are (re)written: the
    // defaults are what this device already had, and caching them would pin a first run's
    // scene defaults.
    const bool cache = fetchSucceeded || v.source == ValueSource::Remote;
    const std::string key = kPrefPrefix + e.Key;
    const bool typed = e.DataType != RemoteConfigDataType::String;
    // Checked on the raw text, before conversion: "abc" for an Int entry would otherwise turn into
    // 0 and be cached. Skipping keeps both Data and the stored value.
    if (typed && !(e.DataType == RemoteConfigDataType::Bool ? ReadsAsBool(v.text) : ReadsAsNumber(v.text))) {
      Engine::Log::Errorf("remote config: entry {} ({}) value \"{}\" is not {}; keeping \"{}\"", i, e.Key,
                          Shown(v.text), e.DataType == RemoteConfigDataType::Bool ? "True or False" : "a number",
                          Shown(e.Data));
      continue;
    }
    switch (e.DataType) {
      case RemoteConfigDataType::Bool: {
        bool b = v.BoolValue();
        if (cache) store.SetInt(key, b ? 1 : 0);
        e.Data = BoolText(b);
        break;
      }
      // Values beyond 32 bits wrap: 4294967301, which is 2^32 + 5, becomes 5, and 2147483648
      // becomes -2147483648. The cache and the text both get the wrapped number.
      case RemoteConfigDataType::Int: {
        // The service answers 64 bits; the entry keeps the low 32.
        int32_t n = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v.LongValue())));
        if (cache) store.SetInt(key, n);
        e.Data = std::to_string(n);
        break;
      }
      case RemoteConfigDataType::Float: {
        double d = v.DoubleValue();
        // "1e39" is a finite double and passes the earlier check, but float ends near 3.4e38 and
        // casting a value beyond it is undefined. The negated comparison also catches NaN, for
        // which every ordered comparison is false.
        if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) {
          Engine::Log::Errorf("remote config: entry {} ({}) value \"{}\" is beyond the float range; keeping \"{}\"", i,
                              e.Key, Shown(v.text), Shown(e.Data));
          // Leaves the switch only; the loop goes on with the next entry, and nothing is cached
          // for this one.
          break;
        }
        float f = static_cast<float>(d);
        if (cache) store.SetFloat(key, f);
        e.Data = FloatText(f);
        break;
      }
      case RemoteConfigDataType::String: {
        if (cache) store.SetString(key, v.StringValue());
        e.Data = WithoutCarriageReturns(v.StringValue());
        break;
      }
    }
  }
  // The link is not one of the indexed entries, so it is read by its own key, built from the
  // adsKey_ that InitDefault set.
  std::string link = WithoutCarriageReturns(service->GetValue(adsKey_ + kMoreGameSuffix).StringValue());
  // An empty answer is not stored, so a link from an earlier run is kept.
  if (!link.empty()) store.SetString(kMoreGamePref, link);
  // Set after all entries are updated and before the listeners run, so a listener that calls the
  // readers gets the new values.
  IsFetchComplete_ = true;
  Engine::Log::Infof("RemoteConfigManager: {} entries set; fetch complete", RemoteData.size());
  if (!OnFetchComplete.Empty()) OnFetchComplete.Invoke();
}

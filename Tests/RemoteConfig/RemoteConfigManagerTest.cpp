// RemoteConfigManager: the entries file, the start-up chain (cache, dependency check, defaults,
// fetch, conversion, caching, "MoreGame"), the singleton, and the shared readers.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

#include "Engine/Core/Scene.h"
#include "Tests/RemoteConfig/ServiceLayerFixture.h"
#include "Tests/Support/Command.h"

namespace fs = std::filesystem;
using nlohmann::json;
using Type = RemoteConfigDataType;

namespace {

// Finds the preference keys the manager has written. Searching with rfind from position 0 can
// match only at the very start, so a key that merely contains the prefix further in is not
// collected.
std::vector<std::string> CachedKeys() {
  std::vector<std::string> keys;
  for (auto& e : Engine::PrefStore::Instance().Entries())
    if (e.key.rfind(RemoteConfigManager::kPrefPrefix, 0) == 0) keys.push_back(e.key);
  return keys;
}

using TestSupport::ReadText;

// ---- the entries file --------------------------------------------------------------------------

class RemoteConfigEntriesTest : public ServiceLayerFixture {
 protected:
  // A valid entries document: 37 String entries, entry 0 an Int.
  static json ValidDoc() {
    // The nested braces become JSON objects because every inner pair starts with a text key;
    // nlohmann::json would build plain arrays from any other shape. Keys run from k0 to k36 and
    // defaults from v0 to v36, so the document has no duplicate to trip over before a test edits
    // it.
    json list = json::array();
    for (int i = 0; i < RemoteConfigManager::kEntryCount; ++i)
      list.push_back({{"key", fmt::format("k{}", i)}, {"type", "String"}, {"default", fmt::format("v{}", i)}});
    // One typed entry is needed so that a case can give it a default that does not read as its
    // type ("three" for an Int).
    list[0] = {{"key", "k0"}, {"type", "Int"}, {"default", "3"}};
    return {{"entries", list}};
  }
};

// Checks the shipped data files rather than the loader alone. The numbers below are positions in
// the entries file, so reordering that file or changing a default it checks means changing this
// test with it.
TEST_F(RemoteConfigEntriesTest, GameEntriesFileHasEveryEntryWithReadableDefaults) {
  fs::path data = fs::path(HEADROOM_SOURCE_DIR) / "Assets/Data";
  std::vector<RemoteConfigData> entries;
  std::string error;
  ASSERT_TRUE(RemoteConfigManager::LoadEntries(data / "remote_config.json", entries, error)) << error;
  ASSERT_EQ(entries.size(), 37u);
  // The table files become the defaults of the table entries, text for text.
  const std::vector<std::pair<int, const char*>> tables = {{1, "Tables/brainrots.json"},
                                                           {2, "Tables/rank_weights.json"},
                                                           {3, "Tables/rebirth.json"},
                                                           {20, "Tables/lucky_blocks.json"}};
  for (auto& [n, file] : tables) EXPECT_EQ(entries[n].Data, ReadText(data / file)) << "entry " << n;
  // Every JSON entry parses; every typed entry reads back as its type.
  for (int n : {1, 2, 3, 4, 5, 6, 20, 25, 26}) {
    // Table entries are declared as String and carry JSON as text. Parsing with exceptions turned
    // off gives a discarded value for bad text, so a broken entry fails its own line and the loop
    // goes on to the next one.
    EXPECT_EQ(entries[n].DataType, Type::String) << "entry " << n;
    EXPECT_FALSE(json::parse(entries[n].Data, nullptr, false).is_discarded()) << "entry " << n;
  }
  auto speed = json::parse(entries[25].Data);
  EXPECT_EQ(speed["_listData"].size(), 9u);
  auto curve = json::parse(entries[26].Data);
  EXPECT_FLOAT_EQ(curve["basePrice"].get<float>(), 150.f);
  // Gear templates and the gear table line up index for index.
  auto gear = json::parse(entries[6].Data)["_list"];
  auto gearItems = json::parse(entries[5].Data)["priorities"];
  // An assertion that stops the test, because the loop below uses one index for both lists and
  // would read past the shorter one.
  ASSERT_EQ(gear.size(), gearItems.size());
  for (size_t i = 0; i < gear.size(); ++i) {
    int type = gearItems[i]["data"]["_type"].get<int>();
    EXPECT_TRUE(type == 1 || type == 2) << "gear " << i;
    EXPECT_LE(gear[i]["priceAd"].get<int>(), 5) << "gear " << i;  // ranks come from the six badge counts
  }
  EXPECT_EQ(entries[36].DataType, Type::Float);
  EXPECT_EQ(entries[36].Data, "60");
  EXPECT_EQ(entries[7].Data, "0|20|100|600|3600|10000|500000|2000000");
  // The bundled answer carries the advertising record as text of a JSON object.
  json bundled = json::parse(ReadText(data / "remote_config_bundled.json"));
  // The record is JSON inside a JSON string, so it is parsed twice: once with the whole answer and
  // once more from the text taken out of it.
  ASSERT_TRUE(bundled["test_android"].is_string());
  json ads = json::parse(bundled["test_android"].get<std::string>());
  EXPECT_TRUE(ads["IsUseAppOpenAd"].get<bool>());
  EXPECT_TRUE(ads["IsShowBanner"].get<bool>());
  // The advertising record is skipped because it is not among the entries. Any other bundled key
  // has to match an entry's key, which catches a misspelled key in the bundled answer.
  for (auto& [key, value] : bundled.items()) {
    if (key == "test_android") continue;
    bool known = false;
    for (auto& e : entries) known = known || e.Key == key;
    EXPECT_TRUE(known) << "bundled key " << key << " is no entry's key";
  }
}

// Replaces the inline default of entry 5 with a file name relative to the folder of the entries
// file. The carriage return inside the table text shows that loading does not normalise line ends,
// while entry 0 shows that inline defaults still work beside it.
TEST_F(RemoteConfigEntriesTest, DefaultFileTextBecomesTheDefault) {
  json doc = ValidDoc();
  doc["entries"][5] = {{"key", "k5"}, {"type", "String"}, {"defaultFile", "Tables/t.json"}};
  fs::create_directories(dir / "Tables");
  std::ofstream(dir / "Tables/t.json") << "{\"a\":\r\n1}";
  std::ofstream(dir / "entries.json") << doc.dump();
  std::vector<RemoteConfigData> out;
  std::string error;
  ASSERT_TRUE(RemoteConfigManager::LoadEntries(dir / "entries.json", out, error)) << error;
  EXPECT_EQ(out[5].Data, "{\"a\":\r\n1}");
  EXPECT_EQ(out[0].DataType, Type::Int);
  EXPECT_EQ(out[0].Key, "k0");
  EXPECT_EQ(out[0].Data, "3");
}

// Every case writes one damaged document and expects three things: a false result, a reason
// containing the given words, and an output list left as it was. A caller can therefore keep its
// previous entries when loading fails.
TEST_F(RemoteConfigEntriesTest, BrokenEntriesFilesAreRefusedWithAReason) {
  struct Case {
    const char* name;
    std::function<std::optional<std::string>()> text;  // nullopt: no file at all
    const char* reason;
  };
  // Wraps a small edit into a text producer. The edit is captured by value because the parameter
  // is gone once the helper returns, and the valid document is built afresh on each call, so no
  // case sees another's damage.
  auto edit = [](std::function<void(json&)> f) {
    return [f] {
      json d = ValidDoc();
      f(d);
      return std::optional<std::string>(d.dump());
    };
  };
  // Each case breaks one rule of the valid document. Erasing index 36 removes the last of 37
  // entries, which gives the count of 36 in the reason; giving entry 3 the key k1 collides with
  // entry 1.
  const std::vector<Case> cases = {
      {"missing file", [] { return std::optional<std::string>(); }, "does not exist"},
      {"not JSON", [] { return std::optional<std::string>("{\"entries\": ["); }, "not valid JSON"},
      {"no list", [] { return std::optional<std::string>("{\"items\": []}"); }, "no \"entries\""},
      {"too few", edit([](json& d) { d["entries"].erase(36); }), "36 entries"},
      {"duplicate key", edit([](json& d) { d["entries"][3]["key"] = "k1"; }), "used twice"},
      {"unknown type", edit([](json& d) { d["entries"][2]["type"] = "Long"; }), "\"type\""},
      {"no key", edit([](json& d) { d["entries"][4].erase("key"); }), "\"key\""},
      {"both defaults", edit([](json& d) { d["entries"][4]["defaultFile"] = "x.json"; }), "exactly one"},
      {"missing table", edit([](json& d) { d["entries"][4] = {{"key", "k4"}, {"type", "String"}, {"defaultFile", "no.json"}}; }),
       "no.json"},
      {"Int default not a number", edit([](json& d) { d["entries"][0]["default"] = "three"; }), "three"},
      {"default not text", edit([](json& d) { d["entries"][6]["default"] = 6; }), "not text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path file = dir / "entries.json";
    // Cases share one path, so the file of the previous case must go first; otherwise the case
    // without a file would load whatever was left there.
    fs::remove(file);
    if (auto t = c.text()) std::ofstream(file, std::ios::binary) << *t;
    // A recognisable entry placed in the output beforehand, so that clearing or partly filling the
    // list on failure would show.
    std::vector<RemoteConfigData> out = {{"keep", Type::Bool, "True"}};
    std::string error;
    EXPECT_FALSE(RemoteConfigManager::LoadEntries(file, out, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    ASSERT_EQ(out.size(), 1u);  // untouched
    EXPECT_EQ(out[0].Key, "keep");
  }
}

// ---- the start-up chain ---------------------------------------------------------------------------

class RemoteConfigManagerTest : public ServiceLayerFixture {
 protected:
  // Entries 0..3 typed, the rest plain text.
  static std::vector<RemoteConfigData> TypedEntries() {
    auto v = PlainEntries();
    v[0] = {"seconds", Type::Int, "5"};
    v[1] = {"switch", Type::Bool, "True"};
    v[2] = {"chance", Type::Float, "0.5"};
    v[3] = {"list", Type::String, "1|2"};
    return v;
  }
};

// A failed fetch still completes the chain: the listener is called once and the values stay as the
// scene gave them. Nothing is written to the preferences, so a failure cannot later pass for a
// fetched value.
TEST_F(RemoteConfigManagerTest, FirstRunWithUnreachableServiceKeepsSceneDefaultsAndCachesNothing) {
  InstallService(DeadUrl());
  MakeAdManager(true);
  auto* m = MakeManager(TypedEntries());
  int calls = 0;
  m->OnFetchComplete.Add([&] { ++calls; });
  ASSERT_TRUE(RunUntilComplete());
  auto scene = TypedEntries();
  for (size_t i = 0; i < scene.size(); ++i) EXPECT_EQ(m->RemoteData[i].Data, scene[i].Data) << "entry " << i;
  EXPECT_TRUE(CachedKeys().empty());
  EXPECT_EQ(calls, 1);
  Frames(30);
  EXPECT_EQ(calls, 1);  // no second fetch in a run
}

// Serves one answer holding a value per case and checks two results for each: the text in Data and
// the value in the preference store. The two can differ, so both are listed in the table.
TEST_F(RemoteConfigManagerTest, FetchedValuesAreConvertedToTheirTypeAndCached) {
  struct Case {
    Type type;
    const char* remoteJson;  // the value as it stands in the answer
    const char* data;        // expected Data
    std::function<void(const std::string& prefKey)> checkStored;
  };
  auto& store = Engine::PrefStore::Instance();
  // These build the check for a stored value. The expected value is captured by copy because the
  // helper's parameter ends with the call. The fallbacks 12345 and "?" match no expected value, so
  // a key that was not stored fails the check.
  auto storedInt = [&](int32_t v) { return [&store, v](const std::string& k) { EXPECT_EQ(store.GetInt(k, 12345), v); }; };
  auto storedText = [&](std::string v) { return [&store, v](const std::string& k) { EXPECT_EQ(store.GetString(k, "?"), v); }; };
  // An Int beyond 32 bits keeps its low 32 bits: 3000000000 - 4294967296 = -1294967296, and
  // 4294967338 - 4294967296 = 42. A Bool is stored as 1 or 0 but shown as True or False. Text
  // loses its carriage returns in Data while the stored copy keeps them, and a JSON object becomes
  // compact text.
  const std::vector<Case> cases = {
      {Type::Int, "3000000000", "-1294967296", storedInt(-1294967296)},  // above 2^31-1: low 32 bits
      {Type::Int, "4294967338", "42", storedInt(42)},
      {Type::Int, "\"-17\"", "-17", storedInt(-17)},
      {Type::Bool, "true", "True", storedInt(1)},
      {Type::Bool, "\"FALSE\"", "False", storedInt(0)},
      {Type::Float, "0.25", "0.25", [&](const std::string& k) { EXPECT_EQ(store.GetFloat(k, -1.f), 0.25f); }},
      {Type::Float, "\"0.1\"", "0.1", [&](const std::string& k) { EXPECT_EQ(store.GetFloat(k, -1.f), 0.1f); }},
      {Type::String, "\"line one\\r\\nline two\"", "line one\nline two", storedText("line one\r\nline two")},
      {Type::String, "{\"a\": [1, 2]}", "{\"a\":[1,2]}", storedText("{\"a\":[1,2]}")},
  };
  auto entries = PlainEntries();
  // The answer is put together as text so that each value reaches the service exactly as the table
  // spells it, quotes included, such as {"case0": 3000000000, "case1": 4294967338 and so on.
  std::string body = "{";
  for (size_t i = 0; i < cases.size(); ++i) {
    entries[i] = {fmt::format("case{}", i), cases[i].type, cases[i].type == Type::Bool ? "False" : "0"};
    body += fmt::format("{}\"case{}\": {}", i ? ", " : "", i, cases[i].remoteJson);
  }
  body += "}";
  InstallService(ServeFile(body));
  MakeAdManager(true);
  auto* m = MakeManager(entries);
  ASSERT_TRUE(RunUntilComplete());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].remoteJson);
    EXPECT_EQ(m->RemoteData[i].Data, cases[i].data);
    cases[i].checkStored(std::string(RemoteConfigManager::kPrefPrefix) + m->RemoteData[i].Key);
  }
  // Entries the answer does not name keep their value, and a successful fetch caches them too.
  EXPECT_EQ(m->RemoteData[20].Data, "d20");
  // Reading with the fallback "?" tells a stored d20 apart from a key that was not written.
  EXPECT_EQ(store.GetString(std::string(RemoteConfigManager::kPrefPrefix) + "e20", "?"), "d20");
}

// Each case puts a value of some type, or none, under the entry's preference key and expects the
// Data that loading the cache leaves. A stored value of the wrong type or a NaN gives way to the
// scene default.
TEST_F(RemoteConfigManagerTest, CachedValuesAreLoadedBeforeTheFetch) {
  struct Case {
    Type type;
    std::function<void(const std::string&)> store;
    const char* sceneDefault;
    const char* data;  // Data after the cache has been loaded
  };
  auto& s = Engine::PrefStore::Instance();
  // Cached text is taken over as it is, so "x\r\ny" keeps its carriage return here, unlike text
  // converted after a fetch. A default is also brought to the standard form of its type: " 12 "
  // becomes 12 and true becomes True.
  const std::vector<Case> cases = {
      {Type::Int, [&](auto& k) { s.SetInt(k, 7); }, "5", "7"},
      {Type::Int, [&](auto& k) { s.SetString(k, "abc"); }, "5", "5"},  // wrong stored type: default
      {Type::Int, [](auto&) {}, " 12 ", "12"},                         // nothing stored: default, normalised
      {Type::Bool, [&](auto& k) { s.SetInt(k, 1); }, "False", "True"},
      {Type::Bool, [&](auto& k) { s.SetInt(k, 0); }, "true", "False"},
      {Type::Bool, [](auto&) {}, "true", "True"},
      {Type::Float, [&](auto& k) { s.SetFloat(k, 1.5f); }, "60", "1.5"},
      {Type::Float, [&](auto& k) { s.SetFloat(k, std::numeric_limits<float>::quiet_NaN()); }, "60", "60"},
      {Type::String, [&](auto& k) { s.SetString(k, "x\r\ny"); }, "scene", "x\r\ny"},
      {Type::String, [](auto&) {}, "scene", "scene"},
  };
  auto entries = PlainEntries();
  for (size_t i = 0; i < cases.size(); ++i) {
    entries[i] = {fmt::format("c{}", i), cases[i].type, cases[i].sceneDefault};
    // The store has to be filled before the manager is made, since the manager reads it during its
    // start-up.
    cases[i].store(std::string(RemoteConfigManager::kPrefPrefix) + entries[i].Key);
  }
  auto* m = MakeManager(entries);  // no ad manager: the chain stops after loading the cache
  Frames(2);
  EXPECT_FALSE(m->IsFetchComplete());
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(m->RemoteData[i].Data, cases[i].data) << "case " << i;
  EXPECT_TRUE(HasErrorContaining("c7", "not a finite number"));
}

// Plays two runs on one preference store. The first fetches and caches; the second cannot reach
// the service, so what it shows must come from the cache and not from the scene, whose values
// differ.
TEST_F(RemoteConfigManagerTest, ValuesFetchedInOneRunAreUsedByTheNextRunThatCannotFetch) {
  auto entries = TypedEntries();
  // In a raw string the \r\n stays as JSON escapes, so the carriage return and line feed appear
  // only when the answer is parsed.
  InstallService(ServeFile(R"({"seconds": 9, "switch": false, "chance": 0.75, "list": "4|5\r\n"})"));
  MakeAdManager(true);
  MakeManager(entries);
  ASSERT_TRUE(RunUntilComplete());

  // Next run: a fresh engine and a service that never answers (no active values either).
  Engine::MainThread::WaitIdle();
  // Engine state and singletons are cleared and the folder rc is removed, but the preference store
  // is left alone: it is what carries the values from the first run into the second.
  Engine::Runtime::Reset();
  ClearInstances();
  fs::remove_all(dir / "rc");
  InstallService(DeadUrl());
  // Made without an ad manager on purpose. The chain waits there, so the checks that follow see
  // Data as the cache left it, before the service has any part in it.
  auto* m = MakeManager(entries);
  Frames(1);
  EXPECT_EQ(m->RemoteData[0].Data, "9");
  EXPECT_EQ(m->RemoteData[1].Data, "False");
  EXPECT_EQ(m->RemoteData[2].Data, "0.75");
  EXPECT_EQ(m->RemoteData[3].Data, "4|5\r\n");  // the cached text, carriage return and all
  MakeAdManager(true);
  ASSERT_TRUE(RunUntilComplete());
  EXPECT_EQ(m->RemoteData[0].Data, "9");     // the service answers with the cached values as defaults
  // The cached text goes to the service as a default and comes back through the conversion, which
  // drops the carriage return: "4|5\r\n" turns into "4|5\n".
  EXPECT_EQ(m->RemoteData[3].Data, "4|5\n");
}

// An unusable service differs from a failed fetch: the chain ends with an error line, completion
// is not signalled and the listener is not called. Readers that wait for completion therefore stay
// on their fallbacks.
TEST_F(RemoteConfigManagerTest, UnavailableServiceStopsTheChainAndNeverCompletes) {
  struct Case {
    const char* name;
    bool install;
    const char* error;
  };
  const std::vector<Case> cases = {{"dependencies missing", true, "not available"},
                                   {"no service installed", false, "no configuration service"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Runtime::Reset();
    ClearInstances();
    errors.clear();
    // Both cases run in one test, so each starts from an emptied engine and store. The seeded 8
    // differs from the scene's 5 and the answer's 99, which makes the source of the final Data
    // plain.
    Engine::PrefStore::Instance().OpenInMemory();
    Engine::PrefStore::Instance().SetInt(std::string(RemoteConfigManager::kPrefPrefix) + "seconds", 8);
    // Stays null when no service is installed, and the fetch status is then not looked at.
    Engine::RemoteConfig::Service* svc = nullptr;
    if (c.install)
      svc = InstallService(ServeFile(R"({"seconds": 99})"), /*dependenciesAvailable=*/false);
    else
      ServiceHub::Reset();
    MakeAdManager(true);
    auto* m = MakeManager(TypedEntries());
    int calls = 0;
    m->OnFetchComplete.Add([&] { ++calls; });
    EXPECT_FALSE(RunUntilComplete(240));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(m->RemoteData[0].Data, "8");  // as the cache left it
    EXPECT_TRUE(HasErrorContaining(c.error)) << (errors.empty() ? "" : errors.back());
    if (svc) { EXPECT_EQ(svc->LastFetchStatus(), Engine::RemoteConfig::FetchStatus::Pending); }  // never fetched
  }
}

// Goes through three stages: no ad manager, an ad manager that does not yet allow services, and
// one that does. The value stays at the scene's 5 through the first two and becomes the answer's 3
// in the last, so both conditions hold the fetch back.
TEST_F(RemoteConfigManagerTest, WaitsForTheAdManagerBeforeStartingTheService) {
  InstallService(ServeFile(R"({"seconds": 3})"));
  auto* m = MakeManager(TypedEntries());
  Frames(60);
  EXPECT_FALSE(m->IsFetchComplete());
  AdManager* ad = MakeAdManager(false);
  Frames(60);
  EXPECT_FALSE(m->IsFetchComplete());
  EXPECT_EQ(m->RemoteData[0].Data, "5");
  ad->CanInitServices = true;
  ASSERT_TRUE(RunUntilComplete());
  EXPECT_EQ(m->RemoteData[0].Data, "3");
  // The service family's analytics side was set up on the way.
  EXPECT_EQ(Engine::Analytics::Sink::Instance().UserProperty("sign_up_method"), std::optional<std::string>("Google"));
  EXPECT_EQ(Engine::Analytics::Sink::Instance().SessionTimeout(), 1800.0);
}

// Looks at what the manager hands to the service as defaults: one value per entry plus three keys
// of its own, 40 in all. The unreachable service leaves those defaults as the final values.
TEST_F(RemoteConfigManagerTest, DefaultsCarryTheAdsKeysAndEveryEntry) {
  auto& store = Engine::PrefStore::Instance();
  // Stored before the ad manager exists. The expected default is this text, which shows that a
  // record already in the store is not replaced by the built-in one.
  store.SetString("AdsSetting", R"({"IsOffAds":false})");
  store.SetString("MoreGame", "https://games.example/old");
  auto* svc = InstallService(DeadUrl());
  MakeAdManager(true);
  auto* m = MakeManager(TypedEntries());
  ASSERT_TRUE(RunUntilComplete());
  EXPECT_EQ(m->defaults.at("test_android"), R"({"IsOffAds":false})");
  EXPECT_EQ(m->defaults.at("test_android_more_game_link"), "https://games.example/old");
  EXPECT_EQ(m->defaults.at("test_android_notification_setting"), "O");
  EXPECT_EQ(m->defaults.size(), 37u + 3u);
  // The defaults are collected before the fetch but compared after completion. This holds because
  // the fetch fails and these plain values pass through the conversion unchanged.
  for (auto& e : m->RemoteData) EXPECT_EQ(m->defaults.at(e.Key), e.Data) << e.Key;
  auto v = svc->GetValue("test_android");
  EXPECT_EQ(v.source, Engine::RemoteConfig::ValueSource::Default);
  EXPECT_EQ(v.text, R"({"IsOffAds":false})");
  EXPECT_EQ(store.GetString("MoreGame"), "https://games.example/old");  // an unchanged link stays
}

// Relies on a strict order: the ad manager starts while services are still held back, its stored
// record is deleted, and only then is the chain let on to collect the defaults. Releasing the
// chain earlier would hand over the built-in record instead of "O".
TEST_F(RemoteConfigManagerTest, AbsentAdsSettingIsHandedOverAsO) {
  auto& store = Engine::PrefStore::Instance();
  InstallService(DeadUrl());
  AdManager* ad = MakeAdManager(false);
  auto* m = MakeManager(TypedEntries());
  Frames(1);
  // The ad manager's start stores its built-in record; only without one is "O" handed over.
  ASSERT_TRUE(store.HasKey("AdsSetting"));
  store.DeleteKey("AdsSetting");
  ad->CanInitServices = true;
  ASSERT_TRUE(RunUntilComplete());
  EXPECT_EQ(m->defaults.at("test_android"), "O");
  EXPECT_EQ(m->defaults.at("test_android_more_game_link"), "");
}

TEST_F(RemoteConfigManagerTest, OnFirstRunTheBuiltInAdsSettingIsHandedOver) {
  InstallService(DeadUrl());
  AdManager* ad = MakeAdManager(true);
  auto* m = MakeManager(TypedEntries());
  ASSERT_TRUE(RunUntilComplete());
  EXPECT_EQ(m->defaults.at("test_android"), Engine::Json::Write(ad->androidSetting));
}

// The raw string holds the JSON escape \r, which becomes a real carriage return at the end of the
// link once parsed. Storing the link must drop it, or the address would end in a stray character.
TEST_F(RemoteConfigManagerTest, MoreGameLinkIsStoredWithoutCarriageReturns) {
  InstallService(ServeFile(R"({"test_android_more_game_link": "https://games.example/more\r"})"));
  MakeAdManager(true);
  MakeManager(TypedEntries());
  ASSERT_TRUE(RunUntilComplete());
  EXPECT_EQ(Engine::PrefStore::Instance().GetString("MoreGame", "none"), "https://games.example/more");
}

// Covers the singleton rule: the first manager stays in Ins with its own entries, and the object
// of a later one is gone after a frame. Living in the persistent scene is what lets the first
// outlast a scene change.
TEST_F(RemoteConfigManagerTest, SecondInstanceRemovesItselfAndTheFirstSurvivesSceneChanges) {
  auto* first = MakeManager(TypedEntries(), "first");
  // A weak handle can be asked afterwards whether the object still exists. The raw pointer to the
  // second manager is kept inside the block because it must not be used once the frame has run.
  Engine::Weak<Engine::GameObject> secondObject;
  {
    auto* second = MakeManager(PlainEntries(), "second");
    secondObject = second->gameObject();
  }
  Frames(1);
  EXPECT_EQ(RemoteConfigManager::Ins, first);
  EXPECT_FALSE(secondObject);
  EXPECT_EQ(first->gameObject()->scene(), Engine::SceneManager::PersistentScene());
  EXPECT_EQ(first->RemoteData[0].Data, "5");
}

// ---- the shared readers -------------------------------------------------------------------------------

class RemoteConfigReaderTest : public ServiceLayerFixture {};

// Runs one table through four readers on the same entry. A refusal must leave the caller's
// variable alone and write exactly one error line with the entry number and the quoted text.
TEST_F(RemoteConfigReaderTest, StrictReadersParseWellFormedTextAndRefuseTheRest) {
  enum class Reader { Int, Long, Float, Bool };
  struct Case {
    Reader reader;
    const char* text;
    bool ok;
    double value;  // expected value when ok (bool: 1/0)
  };
  // Reading is stricter than converting a fetched value: 3000000000 is refused as an Int here,
  // whereas the fetch cuts it to 32 bits. 9223372036854775808 is one above the largest 64-bit
  // value, and 1e40 is beyond the float range of about 3.4e38. Blanks around a number and a
  // leading plus are accepted.
  const std::vector<Case> cases = {
      {Reader::Int, "42", true, 42},           {Reader::Int, " -7 ", true, -7},
      {Reader::Int, "+3", true, 3},            {Reader::Int, "12.5", false, 0},
      {Reader::Int, "abc", false, 0},          {Reader::Int, "3000000000", false, 0},
      {Reader::Int, "", false, 0},             {Reader::Int, "4 2", false, 0},
      {Reader::Long, "3000000000", true, 3e9}, {Reader::Long, "9223372036854775808", false, 0},
      {Reader::Long, "10k", false, 0},         {Reader::Float, "0.25", true, 0.25},
      {Reader::Float, "1e3", true, 1000},      {Reader::Float, "-60", true, -60},
      {Reader::Float, "nan", false, 0},        {Reader::Float, "1e40", false, 0},
      {Reader::Float, "0,5", false, 0},        {Reader::Bool, "True", true, 1},
      {Reader::Bool, "fAlSe", true, 0},        {Reader::Bool, "1", false, 0},
      {Reader::Bool, "yes", false, 0},
  };
  auto* m = MakeCompleteManager(PlainEntries());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The entry is a String in every case, so the reader called decides how the text is read, not
    // the entry's declared type.
    m->RemoteData[8] = {"tuning", Type::String, c.text};
    errors.clear();
    bool ok = false;
    // The value -999 stands for "not written"; no case expects it as a result, so it still being
    // there after a refusal shows the fallback survived.
    double got = -999;
    switch (c.reader) {
      case Reader::Int: {
        int32_t v = -999;
        ok = RemoteConfigManager::TryGetInt(8, v);
        got = v;
        break;
      }
      case Reader::Long: {
        int64_t v = -999;
        ok = RemoteConfigManager::TryGetLong(8, v);
        got = static_cast<double>(v);
        break;
      }
      case Reader::Float: {
        float v = -999;
        ok = RemoteConfigManager::TryGetFloat(8, v);
        got = v;
        break;
      }
      case Reader::Bool: {
        bool v = false;
        ok = RemoteConfigManager::TryGetBool(8, v);
        // A bool has no spare value to act as the marker, so a refusal is turned into -999 here to
        // fit the common check below.
        got = ok ? (v ? 1 : 0) : -999;
        break;
      }
    }
    EXPECT_EQ(ok, c.ok);
    if (c.ok) {
      EXPECT_DOUBLE_EQ(got, c.value);
      EXPECT_TRUE(errors.empty());
    } else {
      EXPECT_EQ(got, -999) << "the caller's fallback was overwritten";
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_TRUE(HasErrorContaining("entry 8", fmt::format("\"{}\"", c.text))) << errors[0];
    }
  }
}

// Separates two kinds of refusal. Asking before completion is normal and silent, while an index
// outside 0 to 36 writes an error line; both leave the caller's value alone. The fallback 60 and
// the entry's 30 differ, so it is clear which one was kept.
TEST_F(RemoteConfigReaderTest, BeforeTheFetchReadersKeepTheFallbackUnlessAskedForAnyState) {
  auto entries = PlainEntries();
  entries[36] = {"timeplay", Type::Float, "30"};
  auto* m = MakeManager(entries);
  float v = 60;
  EXPECT_FALSE(RemoteConfigManager::TryGetFloat(36, v));
  EXPECT_EQ(v, 60.f);
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(RemoteConfigManager::TryGetFloat(36, v, /*anyState=*/true));
  EXPECT_EQ(v, 30.f);
  // Sets the completed state by hand, so the readers can be tested without a service or a fetch.
  m->IsFetchComplete(true);
  v = 60;
  EXPECT_TRUE(RemoteConfigManager::TryGetFloat(36, v));
  EXPECT_EQ(v, 30.f);
  // Out of range is a configuration error, not a crash.
  std::string s = "keep";
  EXPECT_FALSE(RemoteConfigManager::TryGetString(37, s));
  EXPECT_FALSE(RemoteConfigManager::TryGetString(-1, s));
  EXPECT_EQ(s, "keep");
  EXPECT_EQ(errors.size(), 2u);
}

// Passing true for any state rules out the unfinished fetch as the cause, leaving the absent
// manager as the reason for the refusal. The flag starts as true so that the list reader has to
// clear it.
TEST_F(RemoteConfigReaderTest, WithoutAManagerEveryReaderKeepsItsFallback) {
  int32_t i = 4;
  bool ok = true;
  EXPECT_FALSE(RemoteConfigManager::TryGetInt(0, i, true));
  EXPECT_EQ(i, 4);
  EXPECT_TRUE(RemoteConfigManager::GetLongList(7, true, ok).empty());
  EXPECT_FALSE(ok);
}

// Strict mode gives up the whole list on one bad item, while lenient mode drops that item and
// still reports success: "1|x|3" gives nothing or 1 and 3. An empty item is not a bad one in
// either mode, so "0|20||100" has three values and empty text is a valid empty list.
TEST_F(RemoteConfigReaderTest, ListsSkipEmptyItemsAndHandleBadItemsByMode) {
  struct Case {
    const char* text;
    bool strict;
    bool ok;
    std::vector<int64_t> values;
  };
  const std::vector<Case> cases = {
      {"0|20||100", true, true, {0, 20, 100}},
      {"0|20||100", false, true, {0, 20, 100}},
      {"1|x|3", true, false, {}},
      {"1|x|3", false, true, {1, 3}},
      {"", true, true, {}},
      {"5|", true, true, {5}},
      {" 9 | 3000000000 ", true, true, {9, 3000000000LL}},
      {"1.5|2", true, false, {}},
  };
  auto* m = MakeCompleteManager(PlainEntries());
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} strict={}", c.text, c.strict));
    m->RemoteData[7].Data = c.text;
    errors.clear();
    // Starts as the opposite of the expected result, so a reader that forgets to set the flag
    // fails.
    bool ok = !c.ok;
    EXPECT_EQ(RemoteConfigManager::GetLongList(7, c.strict, ok), c.values);
    EXPECT_EQ(ok, c.ok);
    // In this table the bad items are those with an x or a point, and they must cause an error
    // line in lenient mode too. A new case with another kind of bad item needs its character added
    // here.
    bool hasBad = std::string(c.text).find_first_of("x.") != std::string::npos;
    EXPECT_EQ(!errors.empty(), hasBad);
  }
  // 32-bit lists refuse values beyond 32 bits.
  m->RemoteData[10].Data = "0|1|3000000000";
  bool ok = true;
  EXPECT_TRUE(RemoteConfigManager::GetIntList(10, true, ok).empty());
  EXPECT_FALSE(ok);
  EXPECT_EQ(RemoteConfigManager::GetIntList(10, false, ok), (std::vector<int32_t>{0, 1}));
  EXPECT_TRUE(ok);
  // Hour and minute of the daily reminder.
  m->RemoteData[35].Data = "25:70";
  EXPECT_EQ(RemoteConfigManager::GetIntList(35, true, ok, ':'), (std::vector<int32_t>{25, 70}));
}

// Unlike the list readers above, these keep a slot for an unreadable or empty item, so later items
// do not move up: in "1000|x||4000" the value 4000 stays at index 3. The plain text reader keeps
// the empty item as empty text.
TEST_F(RemoteConfigReaderTest, ItemByItemListsKeepPositions) {
  auto* m = MakeCompleteManager(PlainEntries());
  m->RemoteData[28].Data = "1000|x||4000";
  bool ok = false;
  auto items = RemoteConfigManager::GetLongItems(28, ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0], std::optional<int64_t>(1000));
  EXPECT_EQ(items[1], std::nullopt);
  EXPECT_EQ(items[2], std::nullopt);
  EXPECT_EQ(items[3], std::optional<int64_t>(4000));
  m->RemoteData[23].Data = "1|0||1";
  EXPECT_EQ(RemoteConfigManager::GetItems(23, ok), (std::vector<std::string>{"1", "0", "", "1"}));
}

TEST_F(RemoteConfigReaderTest, TextFormsRoundTrip) {
  for (float f : {0.1f, 60.f, 0.05f, 1e-5f, -2.5f, 3.4e38f}) {
    float back = 0;
    ASSERT_TRUE(RemoteConfigManager::ParseFloatText(RemoteConfigManager::FloatText(f), back)) << f;
    EXPECT_EQ(back, f);
  }
  EXPECT_EQ(RemoteConfigManager::FloatText(0.1f), "0.1");
  EXPECT_EQ(RemoteConfigManager::FloatText(60.f), "60");
  EXPECT_EQ(RemoteConfigManager::BoolText(true), "True");
  EXPECT_EQ(RemoteConfigManager::BoolText(false), "False");
}

}  // namespace

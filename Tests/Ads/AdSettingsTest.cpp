// The advertising settings record (stored, built-in, delivered by the configuration), the
// identifiers file the loading scene reads, and revenue reports to analytics and attribution.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "AdsFixture.h"
#include "Engine/Core/Loop.h"
#include "Engine/Core/MainThread.h"
#include "Engine/Services/RemoteConfigService.h"
#include "LogEvent/Scripts/LogEventManager.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"

namespace fs = std::filesystem;
using Outcome = Engine::Ads::ScriptedAdNetwork::ShowOutcome;

namespace {

// The process id keeps test processes running at the same time apart, and the counter does so for
// calls within one process. The caller has to remove the directory.
fs::path TempDir(const std::string& tag) {
  static int counter = 0;
  fs::path dir = fs::temp_directory_path() / fmt::format("headroom_ads_{}_{}_{}", tag, ::getpid(), ++counter);
  fs::create_directories(dir);
  return dir;
}

// Reads the record back from the store and not from the manager, so a test can tell what was saved
// from what is in use. A missing key yields the text "O", which is not JSON and fails the
// expectation.
AdsRemoteSetting StoredSetting() {
  AdsRemoteSetting out;
  std::string text = Engine::PrefStore::Instance().GetString("AdsSetting", "O");
  EXPECT_TRUE(Engine::Json::Read(text, out)) << text;
  return out;
}

}  // namespace

// ---- the settings record -------------------------------------------------------------------------

class AdSettingsTest : public AdsFixture {
 protected:
  // A borrowed pointer: the ServiceHub owns the service, so it may be used only while that service
  // stays installed.
  Engine::RemoteConfig::Service* service = nullptr;

  void SetUp() override {
    AdsFixture::SetUp();
    auto s = std::make_unique<Engine::RemoteConfig::Service>(Engine::RemoteConfig::Options{});
    // The pointer must be taken before the next call moves the service into the hub.
    service = s.get();
    ServiceHub::SetRemoteConfig(std::move(s));
  }
  /// What the configuration answers under the settings key.
  void Deliver(const std::string& text) { service->SetDefaults({{"test_android", text}}, nullptr); }

  // The two changed values mark this record, so a test that finds 33 and 7 knows that the settings
  // came from here and not from a default record.
  static AdsRemoteSetting BuiltIn() {
    AdsRemoteSetting s = Setting();
    s.TimeBetweenShowFull = 33;
    s.MaxClickBanner = 7;
    return s;
  }
};

// With nothing stored, the built-in record is used and also written to the store, where the next
// run will find it.
TEST_F(AdSettingsTest, FirstRunUsesAndStoresTheBuiltInRecord) {
  AdManager* ad = Make(BuiltIn());
  Frames(1);
  EXPECT_EQ(ad->curSetting, BuiltIn());
  EXPECT_EQ(StoredSetting(), BuiltIn());
}

// The stored record wins as a whole: its 44 replaces the built-in 33, and the other members are
// not mixed with the built-in ones.
TEST_F(AdSettingsTest, ALaterRunUsesTheStoredRecord) {
  AdsRemoteSetting stored;
  stored.TimeBetweenShowFull = 44;
  stored.IsOffAds = true;
  Engine::PrefStore::Instance().SetString("AdsSetting", Engine::Json::Write(stored));
  AdManager* ad = Make(BuiltIn());
  Frames(1);
  EXPECT_EQ(ad->curSetting, stored);
  EXPECT_TRUE(ad->IsOffAds());
}

TEST_F(AdSettingsTest, ADamagedStoredRecordFallsBackToTheBuiltInOne) {
  // This text is broken twice: the closing brace is missing and a word stands where a number
  // belongs. The manager reports it, uses the built-in record and overwrites the damaged text.
  Engine::PrefStore::Instance().SetString("AdsSetting", "{\"TimeBetweenShowFull\": \"soon\"");
  AdManager* ad = Make(BuiltIn());
  Frames(1);
  EXPECT_FALSE(errors.empty());
  EXPECT_EQ(ad->curSetting, BuiltIn());
  EXPECT_EQ(StoredSetting(), BuiltIn());
}

TEST_F(AdSettingsTest, ADeliveredRecordIsAppliedAndStored) {
  AdManager* ad = MakeStarted(BuiltIn());
  // The line break inside the text must not disturb the reading, and the number 1 must arrive as
  // BannerPos::TopCenter.
  Deliver("{\"IsOffAds\": true,\r\n \"TimeBetweenShowFull\": 12, \"BannerPos\": 1}");
  ad->OnServicesInitComplete();
  AdsRemoteSetting expected;  // members the text leaves out take the record's initial values
  expected.IsOffAds = true;
  expected.TimeBetweenShowFull = 12;
  expected.BannerPos = BannerPos::TopCenter;
  EXPECT_EQ(ad->curSetting, expected);
  EXPECT_EQ(StoredSetting(), expected);
  EXPECT_TRUE(ad->IsOffAds());
  // The spacing is asked through the manager as well, which shows that the delivered 12 is in
  // effect and not merely stored.
  EXPECT_EQ(ad->TimeBetweenInter(), 12);
  EXPECT_TRUE(errors.empty());
}

TEST_F(AdSettingsTest, AMalformedDeliveredRecordKeepsTheSettingsAndStoresNothing) {
  // Besides text that is no JSON object, there are well-formed objects with unfit values: a string
  // for a flag, a fraction for a whole number, and a number too large for 32 bits.
  const char* texts[] = {
      "not json at all",
      "[1, 2, 3]",
      "{\"IsOffAds\": \"yes\"}",
      "{\"MaxClickBanner\": 2.5}",
      "{\"TimeBetweenShowFull\": 99999999999}",
      "",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    // Each text gets a fresh engine, store and error list, so the single expected error belongs to
    // that text and the stored record is the one this manager wrote.
    Engine::Runtime::Reset();
    Engine::PrefStore::Instance().OpenInMemory();
    errors.clear();
    AdManager* ad = MakeStarted(BuiltIn());
    // The raw text is kept and compared, so even a rewrite of the same settings in another form
    // would be noticed.
    const std::string storedBefore = Engine::PrefStore::Instance().GetString("AdsSetting", "O");
    Deliver(text);
    ad->OnServicesInitComplete();
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(ad->curSetting, BuiltIn());
    EXPECT_EQ(Engine::PrefStore::Instance().GetString("AdsSetting", "O"), storedBefore);
  }
}

// An absent record is no error: the manager goes back to the store, and to the built-in record if
// the store is empty as well.
TEST_F(AdSettingsTest, AnAbsentDeliveredRecordKeepsTheStoredOne) {
  AdManager* ad = MakeStarted(BuiltIn());
  AdsRemoteSetting stored;
  stored.TimeBetweenRefocusShow = 77;
  // The store is changed behind the running manager, so finding 77 in use afterwards proves that
  // it was read again.
  Engine::PrefStore::Instance().SetString("AdsSetting", Engine::Json::Write(stored));
  // "O" is the answer for a key without a value. The carriage return after it must be ignored, or
  // the text would be treated as a malformed record.
  Deliver("O\r");
  ad->OnServicesInitComplete();
  EXPECT_EQ(ad->curSetting, stored);

  Engine::PrefStore::Instance().DeleteKey("AdsSetting");
  ad->OnServicesInitComplete();
  EXPECT_EQ(ad->curSetting, BuiltIn());
  EXPECT_EQ(StoredSetting(), BuiltIn());
}

TEST_F(AdSettingsTest, TheDeliveredRecordDecidesTheFirstOpenAd) {
  struct Case {
    const char* text;
    bool flagsSet, appOpenRequested;
  };
  // Turning app-open ads off sets both first-open flags at once, since there is nothing to wait
  // for. Turning them on leaves the flags unset and requests one ad, whose result will set them
  // later.
  const Case cases[] = {
      {"{\"IsUseAppOpenAd\": false}", true, false},
      {"{\"IsUseAppOpenAd\": true}", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Engine::Runtime::Reset();
    Engine::PrefStore::Instance().OpenInMemory();
    // Clearing the recorded calls makes the load count below belong to this case alone.
    net->ClearCalls();
    AdManager* ad = MakeStarted(BuiltIn());  // built in: no app-open ads
    ASSERT_FALSE(ad->isInitAOA);
    Deliver(c.text);
    ad->OnServicesInitComplete();
    EXPECT_EQ(ad->showFirstOpen, c.flagsSet);
    EXPECT_EQ(ad->showedFirstOpen, c.flagsSet);
    EXPECT_EQ(net->LoadCount(Format::AppOpen), c.appOpenRequested ? 1 : 0);
    EXPECT_EQ(ad->isInitAOA, c.appOpenRequested);
  }
}

// The other tests call OnServicesInitComplete themselves. This one raises the configuration
// manager's event, so it checks the connection between the two managers.
TEST_F(AdSettingsTest, TheManagerListensForTheFetchOfTheConfigurationManager) {
  AdManager* ad = MakeStarted(BuiltIn());
  auto* rc = Engine::GameObject::Create("RemoteConfigManager")->AddComponent<RemoteConfigManager>();
  // The configuration manager appears after the ad manager, which needs these frames to find it
  // and subscribe before the event is raised.
  Frames(2);
  Deliver("{\"IsOffAds\": true}");
  rc->OnFetchComplete.Invoke();
  EXPECT_TRUE(ad->IsOffAds());
}

// ---- the identifiers file ------------------------------------------------------------------------

class AdIdSettingsFileTest : public ::testing::Test {
 protected:
  fs::path dir_ = TempDir("ids");
  void TearDown() override {
    // The error code overload reports a failed removal without throwing, so clean-up cannot turn a
    // passed test into a failed one.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path Write(const std::string& text) {
    fs::path p = dir_ / "ads_settings.json";
    // The stream is a temporary that closes at the end of this statement, so the text is
    // completely written before the path is returned. Each call replaces the previous file.
    std::ofstream(p) << text;
    return p;
  }
};

// Two shipped files must agree: the key in the identifiers file has to equal the house network's
// sdkKey on both platforms. The ad units must be filled in, and the rewarded unit must differ
// between platforms.
TEST_F(AdIdSettingsFileTest, TheShippedFileMatchesTheHouseNetwork) {
  const fs::path data = fs::path(HEADROOM_SOURCE_DIR) / "Assets" / "Data";
  AdsIdSetting android, ios;
  AdsRemoteSetting androidSetting, iosSetting;
  std::string error;
  ASSERT_TRUE(AdManager::LoadIdSettings(data / "ads_settings.json", android, ios, androidSetting, iosSetting, error))
      << error;
  std::ifstream house(data / "ads_house.json");
  auto houseJson = nlohmann::json::parse(house);
  for (const AdsIdSetting* ids : {&android, &ios}) {
    EXPECT_EQ(ids->SDK_KEY_MEDIATION, houseJson.at("sdkKey").get<std::string>());
    EXPECT_FALSE(ids->ATTRIBUTION_APP_TOKEN.empty());
    for (const std::string* unit : {&ids->BANNER_ID_MEDIATION, &ids->FULL_ID_MEDIATION, &ids->REWARD_ID_MEDIATION,
                                    &ids->AOA_ID_MEDIATION, &ids->MREC_ID_MEDIATION})
      EXPECT_FALSE(unit->empty());
  }
  EXPECT_NE(android.REWARD_ID_MEDIATION, ios.REWARD_ID_MEDIATION);
  EXPECT_TRUE(androidSetting.IsUseAppOpenAd);
  EXPECT_TRUE(androidSetting.IsShowBanner);
}

TEST_F(AdIdSettingsFileTest, ABadFileLeavesEverySettingAlone) {
  const std::string good =
      R"({"android": {"ids": {"SDK_KEY_MEDIATION": "k"}, "setting": {}}, "ios": {"ids": {}, "setting": {}}})";
  // A correct file is loaded first, so the failures below are due to the faults in the texts and
  // not to the layout. The extra parentheses keep the commas inside the lambda from splitting the
  // macro's argument.
  ASSERT_TRUE(([&] {
    AdsIdSetting a, i;
    AdsRemoteSetting as, is;
    std::string error;
    return AdManager::LoadIdSettings(Write(good), a, i, as, is, error) && a.SDK_KEY_MEDIATION == "k";
  }()));
  // Each text has one fault: broken syntax, a list at the top, no ios part, a number as a key, a
  // number as a flag, or a missing setting block.
  const char* bad[] = {
      "{ not json",
      "[]",
      R"({"android": {"ids": {}, "setting": {}}})",
      R"({"android": {"ids": {"SDK_KEY_MEDIATION": 5}, "setting": {}}, "ios": {"ids": {}, "setting": {}}})",
      R"({"android": {"ids": {}, "setting": {"IsOffAds": 1}}, "ios": {"ids": {}, "setting": {}}})",
      R"({"android": {"ids": {}}, "ios": {"ids": {}, "setting": {}}})",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    AdsIdSetting a, i;
    // These marks show that a failed load writes nothing. In the third text the android part is
    // complete and only ios is missing, yet the android outputs must stay as they were.
    a.SDK_KEY_MEDIATION = "before";
    AdsRemoteSetting as, is;
    as.MaxClickBanner = 42;
    std::string error;
    EXPECT_FALSE(AdManager::LoadIdSettings(Write(text), a, i, as, is, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(a.SDK_KEY_MEDIATION, "before");
    EXPECT_EQ(as.MaxClickBanner, 42);
  }
  AdsIdSetting a, i;
  AdsRemoteSetting as, is;
  std::string error;
  EXPECT_FALSE(AdManager::LoadIdSettings(dir_ / "missing.json", a, i, as, is, error));
  // The message has to name the file, so that whoever reads the log can tell which one was not
  // found.
  EXPECT_NE(error.find("missing.json"), std::string::npos);
}

// ---- revenue and ad reports ----------------------------------------------------------------------

class AdRevenueTest : public AdsFixture {
 protected:
  fs::path dir_ = TempDir("revenue");

  void SetUp() override {
    AdsFixture::SetUp();
    // The sink is shared by the whole process, so it is closed first and then opened on this
    // test's own directory. Otherwise the records could end up elsewhere.
    Engine::Analytics::Sink::Instance().Close();
    Engine::Analytics::Sink::Instance().Open(dir_);
    net->SetRevenue(0.25);
    net->SetCountryCode("VN");
  }
  void TearDown() override {
    AdsFixture::TearDown();
    // The sink must let go of its file before the directory is removed.
    Engine::Analytics::Sink::Instance().Close();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Returns the records of one kind in the order they were written. An empty name accepts any
  // name.
  std::vector<nlohmann::ordered_json> Records(const std::string& kind, const std::string& name = "") const {
    std::vector<nlohmann::ordered_json> out;
    std::ifstream in(dir_ / "analytics.jsonl");
    std::string line;
    while (std::getline(in, line)) {
      // The last argument turns parse exceptions off, so a line that is not JSON is marked as
      // discarded and skipped on the next line.
      auto r = nlohmann::ordered_json::parse(line, nullptr, false);
      if (r.is_discarded() || r.value("kind", "") != kind) continue;
      if (!name.empty() && r.value("name", "") != name) continue;
      out.push_back(r);
    }
    return out;
  }
  /// The analytics manager, with the configuration already fetched so nothing is held back.
  void MakeAnalytics() {
    auto* rc = Engine::GameObject::Create("RemoteConfigManager")->AddComponent<RemoteConfigManager>();
    rc->IsFetchComplete(true);
    Engine::GameObject::Create("LogEventManager")->AddComponent<LogEventManager>();
  }
};

TEST_F(AdRevenueTest, APaidRewardedImpressionReachesAnalyticsAndAttribution) {
  MakeAnalytics();
  AdManager* ad = MakeStarted();
  // The manager is told which stored key holds the player's level. The 6 saved under that key must
  // come out as the text "6" in the event below.
  ad->levelPrefString = "Level";
  Engine::PrefStore::Instance().SetInt("Level", 6);
  ad->ShowRewardedVideo("Lucky block", nullptr);
  Frames(4);

  auto impressions = Records("event", "ad_impression");
  ASSERT_EQ(impressions.size(), 1u);
  const auto& p = impressions[0]["params"];
  EXPECT_EQ(p["value"].get<double>(), 0.25);
  EXPECT_EQ(p["ad_format"], "REWARDED");
  EXPECT_EQ(p["ad_unit_name"], "t_reward");
  EXPECT_EQ(p["country_code"], "VN");
  EXPECT_EQ(p["ad_platform"], "Scripted");

  auto revenue = Records("ad_revenue");
  ASSERT_EQ(revenue.size(), 1u);
  EXPECT_EQ(revenue[0]["revenue"].get<double>(), 0.25);
  EXPECT_EQ(revenue[0]["unit"], "t_reward");
  // Attribution keeps the placement as it was given, with its space, while the analytics event
  // below carries it with an underscore: "Lucky block" becomes "Lucky_block".
  EXPECT_EQ(revenue[0]["placement"], "Lucky block");

  auto passed = Records("event", "impdau_reward_passed");
  ASSERT_EQ(passed.size(), 1u);
  EXPECT_EQ(passed[0]["params"]["ImpdauPassed"], "1");
  EXPECT_EQ(passed[0]["params"]["placement"], "Lucky_block");
  EXPECT_EQ(passed[0]["params"]["level"], "6");
  EXPECT_EQ(Records("event", "show_rewarded_ads").size(), 1u);
  EXPECT_EQ(Records("event", "show_rewarded_ads_sucess").size(), 1u);
}

// MakeAnalytics is left out on purpose. The impression event disappears, but the revenue record
// must still be written, because it does not pass through the analytics manager.
TEST_F(AdRevenueTest, WithoutTheAnalyticsManagerAttributionStillHearsOfRevenue) {
  AdManager* ad = MakeStarted();
  ad->ShowFull("Rebirth");
  Frames(4);
  EXPECT_TRUE(Records("event", "ad_impression").empty());
  auto revenue = Records("ad_revenue");
  ASSERT_EQ(revenue.size(), 1u);
  EXPECT_EQ(revenue[0]["unit"], "t_inter");
  EXPECT_EQ(revenue[0]["revenue"].get<double>(), 0.25);
}

TEST_F(AdRevenueTest, TheAttributionTokenNeverAppearsInClear) {
  std::vector<std::string> lines;
  // The sink holds a reference to the local list, so it has to be in place before the manager
  // starts and must be removed before the list goes out of scope.
  int id = Engine::Log::AddSink([&lines](Engine::Log::Level, std::string_view line) { lines.emplace_back(line); });
  MakeStarted();
  Engine::Log::RemoveSink(id);
  // Attribution must really have started with the token. Without this check the search would also
  // succeed when the token was never used.
  ASSERT_TRUE(Engine::Attribution::Service::Instance().IsEnabled());
  for (const auto& line : lines) EXPECT_EQ(line.find(Ids().ATTRIBUTION_APP_TOKEN), std::string::npos) << line;
  // The token must be missing from the analytics file too, since attribution writes its records
  // there alongside the events.
  std::ifstream in(dir_ / "analytics.jsonl");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(all.find(Ids().ATTRIBUTION_APP_TOKEN), std::string::npos);
}

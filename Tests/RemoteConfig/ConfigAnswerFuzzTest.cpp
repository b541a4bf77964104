// Configuration answers a hostile or broken server could send: a fixed-seed table of mutation
// kinds, each applied to every one of the game's 37 entries at once. In process, the answer goes
// through the service and the manager's start-up chain, then every entry is read by the shared
// reader of its text form; through the program, the headless game plays on the same answer. No
// mutation may crash; an entry whose value does not fit keeps its fallback with an error line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <future>
#include <random>
#include <sstream>

#include "../Support/Command.h"
#include "Engine/Core/Text.h"
#include "Engine/Storage/Json.h"
#include "Tests/RemoteConfig/ServiceLayerFixture.h"

namespace fs = std::filesystem;
using nlohmann::json;
using Type = RemoteConfigDataType;

namespace {

enum class Kind {
  Empty,
  HugeNumbers,
  NegativeNumbers,
  WrongJsonType,
  Truncated,
  DeepNesting,      // a value nested 100,000 deep: the whole answer is refused
  DeepNestingText,  // the same as text, which the table readers parse
  LongText,
  InvalidUtf8,  // bytes that are no UTF-8: the whole answer is refused
  Binary,       // control bytes and NULs, escaped as JSON allows
};

struct Mutation {
  const char* name;
  Kind kind;
  bool refusesAnswer;
};
void PrintTo(const Mutation& m, std::ostream* os) { *os << m.name; }

constexpr uint32_t kSeed = 20261225;
constexpr size_t kDeep = 100000;

// The text form of an entry, from its type and its default.
enum class Form { Int, Float, Bool, Long, List, Time, Table };

Form FormOf(const RemoteConfigData& e) {
  switch (e.DataType) {
    case Type::Int: return Form::Int;
    case Type::Float: return Form::Float;
    case Type::Bool: return Form::Bool;
    case Type::String: break;
  }
  if (!json::parse(e.Data, nullptr, false).is_discarded() && !e.Data.empty() && (e.Data[0] == '{' || e.Data[0] == '['))
    return Form::Table;
  if (e.Data.find('|') != std::string::npos) return Form::List;
  if (e.Data.find(':') != std::string::npos) return Form::Time;
  return Form::Long;
}

// Every number inside `j` replaced by one drawn by `pick`.
void ReplaceNumbers(json& j, const std::function<json()>& pick) {
  if (j.is_number()) {
    j = pick();
  } else if (j.is_structured()) {
    for (auto& child : j) ReplaceNumbers(child, pick);
  }
}

// The numbers a mutation puts in: text forms and JSON numbers alike.
json ExtremeNumber(bool huge, std::mt19937& rng) {
  static const json kHuge[] = {9223372036854775807LL, 18446744073709551615ULL, 1e308, 4294967296LL, 2147483648LL,
                               "99999999999999999999", "1e39"};
  static const json kNegative[] = {-1, -2147483648LL, -9223372036854775807LL - 1, -1e308, -0.5, "-1e39", "-0"};
  const auto& table = huge ? kHuge : kNegative;
  return table[std::uniform_int_distribution<size_t>(0, std::size(kHuge) - 1)(rng)];
}

// The value put in the answer for `e` (null for the two kinds built as raw text, see Answer).
json MutatedValue(Kind kind, const RemoteConfigData& e, std::mt19937& rng) {
  const Form form = FormOf(e);
  switch (kind) {
    case Kind::Empty: return "";
    case Kind::HugeNumbers:
    case Kind::NegativeNumbers: {
      const bool huge = kind == Kind::HugeNumbers;
      if (form == Form::Table) {
        json table = json::parse(e.Data);
        ReplaceNumbers(table, [&] {
          json n = ExtremeNumber(huge, rng);
          return n.is_string() ? json(huge ? 1e30 : -1e30) : n;
        });
        return table.dump();
      }
      if (form == Form::List || form == Form::Time) {
        std::string items;
        for (int k = 0; k < 8; ++k) {
          json n = ExtremeNumber(huge, rng);
          items += (k ? std::string(form == Form::Time ? ":" : "|") : "") + (n.is_string() ? n.get<std::string>() : n.dump());
        }
        return items;
      }
      return ExtremeNumber(huge, rng);
    }
    case Kind::WrongJsonType: {
      const json kinds[] = {true, nullptr, json::object({{"a", 1}}), json::array({1, 2}), 1.5, "not a value"};
      return kinds[std::uniform_int_distribution<size_t>(0, std::size(kinds) - 1)(rng)];
    }
    case Kind::Truncated: {
      if (e.Data.size() < 2) return e.Data.substr(0, 0);
      return e.Data.substr(0, std::uniform_int_distribution<size_t>(1, e.Data.size() - 1)(rng));
    }
    case Kind::DeepNestingText: return std::string(kDeep, form == Form::Table && e.Data[0] == '{' ? '{' : '[');
    case Kind::LongText: {
      std::string text;
      while (text.size() < 100000) text += e.Data.empty() ? std::string("x") : e.Data;
      return text;
    }
    case Kind::Binary: {
      std::string bytes;
      for (int k = 0; k < 64; ++k) bytes += static_cast<char>(std::uniform_int_distribution<int>(0, 127)(rng));
      bytes[3] = '\0';
      return bytes;
    }
    case Kind::DeepNesting:
    case Kind::InvalidUtf8: break;
  }
  return nullptr;
}

// The whole answer: the bundled one with every entry mutated.
std::string Answer(Kind kind, const std::vector<RemoteConfigData>& entries) {
  std::mt19937 rng(kSeed + static_cast<uint32_t>(kind));
  json answer = TestSupport::ReadJsonFile(fs::path(HEADROOM_SOURCE_DIR) / "Assets/Data/remote_config_bundled.json");
  if (kind == Kind::DeepNesting || kind == Kind::InvalidUtf8) {
    for (size_t i = 0; i < entries.size(); ++i) answer[entries[i].Key] = fmt::format("@@{}@@", i);
    std::string text = answer.dump();
    for (size_t i = 0; i < entries.size(); ++i) {
      const std::string mark = fmt::format("\"@@{}@@\"", i);
      std::string raw = kind == Kind::DeepNesting ? std::string(kDeep, '[') + std::string(kDeep, ']')
                                                  : std::string("\"\xff\xfe") + entries[i].Key + "\xc3\"";
      text.replace(text.find(mark), mark.size(), raw);
    }
    return text;
  }
  for (const RemoteConfigData& e : entries) answer[e.Key] = MutatedValue(kind, e, rng);
  return answer.dump();
}

// Whether the service's text is a value of the entry's type: a yes/no word for a Bool, a finite
// number for an Int (cut to 32 bits) and a Float (within the float range).
bool FitsType(Type type, const std::string& text) {
  std::string_view t = Engine::Text::Trim(text);
  if (type == Type::Bool) {
    std::string lower(t);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* word : {"true", "false", "1", "0", "yes", "no", "y", "n", "on", "off"})
      if (lower == word) return true;
    return false;
  }
  double d = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
  if (t.empty() || ec != std::errc() || end != t.data() + t.size() || !std::isfinite(d)) return false;
  return type != Type::Float || std::fabs(d) <= std::numeric_limits<float>::max();
}

// Text the service hands on for an answer value (text as it is, anything else as compact JSON).
std::string ServiceText(const json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

const Mutation kMutations[] = {
    {"Empty", Kind::Empty, false},
    {"HugeNumbers", Kind::HugeNumbers, false},
    {"NegativeNumbers", Kind::NegativeNumbers, false},
    {"WrongJsonType", Kind::WrongJsonType, false},
    {"Truncated", Kind::Truncated, false},
    {"DeepNesting", Kind::DeepNesting, true},
    {"DeepNestingText", Kind::DeepNestingText, false},
    {"LongText", Kind::LongText, false},
    {"InvalidUtf8", Kind::InvalidUtf8, true},
    {"Binary", Kind::Binary, false},
};

std::vector<RemoteConfigData> GameEntries() {
  std::vector<RemoteConfigData> entries;
  std::string error;
  EXPECT_TRUE(RemoteConfigManager::LoadEntries(fs::path(HEADROOM_SOURCE_DIR) / "Assets/Data/remote_config.json",
                                               entries, error))
      << error;
  return entries;
}

// ---- in process: the service, the manager and the shared readers -----------------------------

class ConfigAnswerFuzz : public ServiceLayerFixture, public ::testing::WithParamInterface<Mutation> {
 protected:
  size_t ErrorsNaming(int n, const std::string& key) const {
    const std::string name = fmt::format("entry {} ({})", n, key);
    return static_cast<size_t>(
        std::count_if(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(name) != std::string::npos; }));
  }
};

TEST_P(ConfigAnswerFuzz, EveryEntryReadsOrKeepsItsFallbackWithAnErrorLine) {
  const Mutation& m = GetParam();
  const std::vector<RemoteConfigData> scene = GameEntries();
  ASSERT_EQ(scene.size(), static_cast<size_t>(RemoteConfigManager::kEntryCount));
  const std::string answer = Answer(m.kind, scene);
  InstallService(ServeFile(answer));
  MakeAdManager(true);
  RemoteConfigManager* manager = MakeManager(scene);
  ASSERT_TRUE(RunUntilComplete());
  // Nothing is cached yet, so what an entry had before the answer is its scene default.
  const json parsed = m.refusesAnswer ? json() : json::parse(answer);
  if (m.refusesAnswer) {
    EXPECT_TRUE(HasErrorContaining("remote config: fetch from", "failed")) << errors.front();
    for (size_t i = 0; i < scene.size(); ++i) EXPECT_EQ(manager->RemoteData[i].Data, scene[i].Data) << "entry " << i;
  }

  for (int n = 0; n < RemoteConfigManager::kEntryCount; ++n) {
    const RemoteConfigData& before = scene[n];
    const RemoteConfigData& now = manager->RemoteData[n];
    SCOPED_TRACE(fmt::format("entry {} ({})", n, before.Key));
    if (!m.refusesAnswer && before.DataType != Type::String) {
      // A typed entry takes a value that reads as its type, else keeps its own with an error line.
      const std::string text = ServiceText(parsed[before.Key]);
      if (!FitsType(before.DataType, text)) {
        EXPECT_EQ(now.Data, before.Data) << "value " << Engine::Text::Printable(text.substr(0, 60));
        EXPECT_GE(ErrorsNaming(n, before.Key), 1u) << "value " << Engine::Text::Printable(text.substr(0, 60));
      }
    }
    // The shared reader of the entry's text form: a value, or false with an error line.
    const size_t errorsBefore = errors.size();
    bool ok = false;
    switch (FormOf(before)) {
      case Form::Int: {
        int32_t v;
        ok = RemoteConfigManager::TryGetInt(n, v);
        break;
      }
      case Form::Float: {
        float v;
        ok = RemoteConfigManager::TryGetFloat(n, v);
        if (ok) {
          EXPECT_TRUE(std::isfinite(v));
        }
        break;
      }
      case Form::Bool: {
        bool v;
        ok = RemoteConfigManager::TryGetBool(n, v);
        break;
      }
      case Form::Long: {
        int64_t v;
        ok = RemoteConfigManager::TryGetLong(n, v);
        break;
      }
      case Form::List: {
        bool strictOk = false, lenientOk = false, itemsOk = false;
        auto strict = RemoteConfigManager::GetLongList(n, true, strictOk);
        auto lenient = RemoteConfigManager::GetIntList(n, false, lenientOk);
        auto items = RemoteConfigManager::GetLongItems(n, itemsOk);
        ASSERT_TRUE(lenientOk && itemsOk);
        const bool allItemsRead = std::all_of(items.begin(), items.end(), [](auto& v) { return v.has_value(); });
        ok = strictOk && allItemsRead;
        if (!strictOk) {
          EXPECT_TRUE(strict.empty());
        }
        break;
      }
      case Form::Time: {
        bool itemsOk = false;
        auto items = RemoteConfigManager::GetItems(n, itemsOk, ':');
        ASSERT_TRUE(itemsOk);
        ok = true;  // the notification reader checks the two numbers itself
        break;
      }
      case Form::Table: {
        std::string text, why;
        ASSERT_TRUE(RemoteConfigManager::TryGetString(n, text));
        Engine::Json::Value table;
        ok = Engine::Json::Parse(text, table, &why);
        if (!ok) {
          EXPECT_FALSE(why.empty());
          Engine::Log::Errorf("table reader: {}", why);  // the table's reader reports it so
        }
        break;
      }
    }
    if (!ok) {
      EXPECT_GT(errors.size(), errorsBefore) << "a reader refused the value without an error line";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ConfigAnswerFuzz, ::testing::ValuesIn(kMutations),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- through the program: the game's own readers, while it plays ---------------------------------

struct RunOutcome {
  int exitCode = -1;
  std::string output;
  json dump;
};

using TestSupport::Quote;

std::string Game(const fs::path& data) {
  return std::string(HEADROOM_BINARY) + " --headless --data-dir " + Quote(data.string());
}

// Autoplay on the mutated answer, from a copy of the data folder of a clean first run.
RunOutcome PlayOn(const fs::path& dir, const fs::path& firstRun, const std::string& answer) {
  fs::create_directories(dir);
  fs::copy(firstRun, dir / "data", fs::copy_options::recursive);
  std::ofstream(dir / "answer.json", std::ios::binary) << answer;
  const std::string game = Game(dir / "data");
  RunOutcome r;
  auto run = TestSupport::RunCommand(game + " --autoplay --seconds 12 --remote-config " +
                                     Quote("file://" + (dir / "answer.json").string()) + " --dump-state " +
                                     Quote((dir / "s.json").string()) + " 2>&1 >/dev/null");
  r.exitCode = run.exitCode;
  r.output = std::move(run.output);
  r.dump = TestSupport::ReadJsonFile(dir / "s.json");
  return r;
}

TEST(ConfigAnswerFuzzRun, TheGamePlaysOnEveryMutatedAnswer) {
  const std::vector<RemoteConfigData> scene = GameEntries();
  const fs::path dir = fs::temp_directory_path() / fmt::format("headroom-fuzz-run-{}", ::getpid());
  fs::remove_all(dir);
  // A clean first run, so the mutated runs start with cached values as a player's device does.
  ASSERT_EQ(TestSupport::RunCommand(Game(dir / "first") + " --seconds 10 >/dev/null 2>&1").exitCode, 0);
  // Five games at a time: the machine runs other tests besides.
  std::vector<RunOutcome> outcomes;
  for (size_t first = 0; first < std::size(kMutations); first += 5) {
    std::vector<std::future<RunOutcome>> wave;
    for (size_t k = first; k < std::min(first + 5, std::size(kMutations)); ++k)
      wave.push_back(std::async(std::launch::async, PlayOn, dir / kMutations[k].name, dir / "first",
                                Answer(kMutations[k].kind, scene)));
    for (auto& run : wave) outcomes.push_back(run.get());
  }
  for (size_t k = 0; k < outcomes.size(); ++k) {
    const Mutation& m = kMutations[k];
    SCOPED_TRACE(m.name);
    const RunOutcome& r = outcomes[k];
    EXPECT_EQ(r.exitCode, 0) << r.output.substr(r.output.size() > 4000 ? r.output.size() - 4000 : 0);
    ASSERT_TRUE(r.dump.is_object()) << "no state dump";
    EXPECT_EQ(r.dump["scene"], "game");
    EXPECT_EQ(r.dump["remoteConfig"]["fetchComplete"], true);
    EXPECT_NE(r.output.find("[error]"), std::string::npos) << "a mutated answer passed without an error line";
    EXPECT_EQ(r.output.find("runtime error"), std::string::npos);
    EXPECT_EQ(r.output.find("Sanitizer"), std::string::npos);
  }
  fs::remove_all(dir);
}

}  // namespace

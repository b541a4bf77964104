// Tests of the JSON of a record's public fields: round trips, number text, defaults, nesting,
// and failures that name the member and leave the target untouched.
#include "Engine/Storage/Json.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "Engine/Core/Log.h"

// Turns small records into JSON text and back with Write and Read, and compares the results with
// text written out by hand. The records and their HR_JSON_FIELDS lists come first; two tables of
// cases then drive the parameterized tests, one for text that must survive both directions and one
// for text that Read must refuse. The remaining tests set up their own records for number text,
// missing members, ranges, logging and documents built by hand.
enum class JsonTestKind : int32_t { None = 0, Small = 1, Big = 2 };
// High lies above 127, so it survives only if the enum goes through its unsigned underlying type:
// as a signed byte, 200 would come back as -56.
enum class JsonTestByteKind : uint8_t { Low = 1, High = 200 };

struct JsonTestBar {
  int32_t x = 0;
  std::string label = "bar";
  bool operator==(const JsonTestBar&) const = default;
};
HR_JSON_FIELDS(JsonTestBar, x, label)

struct JsonTestFoo {
  int32_t a = 1;
  std::string b;
  float c = 0.1f;
  JsonTestKind e = JsonTestKind::Small;
  bool d = true;
  std::vector<JsonTestBar> list;
  std::vector<int32_t> ids;
  int64_t money = 0;
  // Compares c by value, so -0.0 would equal 0.0 and a NaN would differ from itself; the
  // round-trip test compares the bits of c as well.
  bool operator==(const JsonTestFoo&) const = default;
};
HR_JSON_FIELDS(JsonTestFoo, a, b, c, e, d, list, ids, money)

// Every other supported field type, in a record declared inside a namespace.
namespace jsontest {
struct Widths {
  int8_t i8 = -8;
  uint8_t u8 = 8;
  int16_t i16 = -16;
  uint16_t u16 = 16;
  uint32_t u32 = 32;
  uint64_t u64 = 64;
  double dbl = 0.25;
  JsonTestByteKind byteKind = JsonTestByteKind::Low;
  std::array<int32_t, 3> triple{1, 2, 3};
  std::vector<bool> flags{true, false};
  std::vector<std::vector<float>> grid;
  // Null by default, yet it writes as a record with default fields, as the first check of
  // AllFieldKindsRoundTrip shows.
  std::shared_ptr<JsonTestBar> shared;
  Engine::Json::Value extra;
};
HR_JSON_FIELDS(Widths, i8, u8, i16, u16, u32, u64, dbl, byteKind, triple, flags, grid, shared, extra)
}  // namespace jsontest

struct JsonTestFloat {
  float f = 0;
};
HR_JSON_FIELDS(JsonTestFloat, f)

struct JsonTestDouble {
  double v = 0;
};
HR_JSON_FIELDS(JsonTestDouble, v)

namespace {

using Engine::Json::Read;
using Engine::Json::Write;

// Copies the bytes because == can't tell the two zeros apart: 0.0f gives 0 and -0.0f gives
// 0x80000000.
uint32_t BitsOf(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

TEST(JsonTest, WritesMembersInListedOrderCompactly) {
  JsonTestFoo foo;
  EXPECT_EQ(Write(foo), R"({"a":1,"b":"","c":0.1,"e":1,"d":true,"list":[],"ids":[],"money":0})");
}

struct RoundTripCase {
  const char* name;
  JsonTestFoo value;
  const char* text;
};
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

// The values are filled by position, in the order a, b, c, e, d, list, ids, money, so a new or
// moved member of JsonTestFoo shifts the rows. 9007199254740993 is 2^53 + 1, the first positive
// integer a double can't hold: a path through double would end in 992. The Chinese character is
// given as UTF-8 bytes in the value and must appear unescaped in the text.
const RoundTripCase kRoundTrips[] = {
    {"Defaults", {}, R"({"a":1,"b":"","c":0.1,"e":1,"d":true,"list":[],"ids":[],"money":0})"},
    {"Scalars",
     {-7, "say \"hi\"\n\ttab \\ \xE4\xB8\xAD", 2.5f, JsonTestKind::Big, false, {}, {}, 9007199254740993LL},
     R"({"a":-7,"b":"say \"hi\"\n\ttab \\ 中","c":2.5,"e":2,"d":false,"list":[],"ids":[],"money":9007199254740993})"},
    {"Lists",
     {0, "x", 1.f, JsonTestKind::None, true, {{1, "one"}, {2, ""}}, {3, -4, 5}, -1},
     R"({"a":0,"b":"x","c":1,"e":0,"d":true,"list":[{"x":1,"label":"one"},{"x":2,"label":""}],"ids":[3,-4,5],"money":-1})"},
    {"Extremes",
     {std::numeric_limits<int32_t>::min(), "", -3.4028235e38f, JsonTestKind::Small, true, {}, {},
      std::numeric_limits<int64_t>::max()},
     R"({"a":-2147483648,"b":"","c":-3.4028235e+38,"e":1,"d":true,"list":[],"ids":[],"money":9223372036854775807})"},
};

class JsonRoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(JsonRoundTripTest, WriteGivesTextAndReadGivesValueBack) {
  const RoundTripCase& c = GetParam();
  EXPECT_EQ(Write(c.value), c.text);
  JsonTestFoo back;
  back.a = 12345;  // every member is overwritten by the text
  std::string error;
  ASSERT_TRUE(Read(c.text, back, &error)) << error;
  EXPECT_EQ(back, c.value);
  EXPECT_EQ(BitsOf(back.c), BitsOf(c.value.c));
}

INSTANTIATE_TEST_SUITE_P(Json, JsonRoundTripTest, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JsonTest, FloatsUseTheirShortestRoundTripText) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {0.1f, "0.1"},
      {0.3f, "0.3"},
      {1.0f / 3.0f, "0.33333334"},
      {100.5f, "100.5"},
      {16777216.f, "16777216"},
      {1e10f, "1e+10"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
      {std::numeric_limits<float>::max(), "3.4028235e+38"},
      {-0.0f, "-0.0"},
      {123456.79f, "123456.79"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Write(JsonTestFloat{c.value}), std::string(R"({"f":)") + c.text + "}");
    JsonTestFloat back{42.f};
    ASSERT_TRUE(Read(Write(JsonTestFloat{c.value}), back));
    EXPECT_EQ(BitsOf(back.f), BitsOf(c.value));
  }
  struct DoubleCase {
    double value;
    const char* text;
  } doubles[] = {{0.1, "0.1"}, {0.1 + 0.2, "0.30000000000000004"}, {1e300, "1e+300"}, {-2.0, "-2"}};
  for (const DoubleCase& c : doubles) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Write(JsonTestDouble{c.value}), std::string(R"({"v":)") + c.text + "}");
    JsonTestDouble back;
    ASSERT_TRUE(Read(Write(JsonTestDouble{c.value}), back));
    EXPECT_EQ(back.v, c.value);
  }
}

// JSON has no text for infinity or NaN, so both become null and the difference between them is
// lost: an infinity that is written and read back arrives as NaN. The check uses isnan because NaN
// compares unequal to itself.
TEST(JsonTest, NonFiniteNumbersWriteNullAndNullReadsAsNaN) {
  EXPECT_EQ(Write(JsonTestFloat{std::numeric_limits<float>::infinity()}), R"({"f":null})");
  EXPECT_EQ(Write(JsonTestDouble{std::numeric_limits<double>::quiet_NaN()}), R"({"v":null})");
  JsonTestFloat back{1.f};
  ASSERT_TRUE(Read(R"({"f":null})", back));
  EXPECT_TRUE(std::isnan(back.f));
}

TEST(JsonTest, MissingMembersKeepTheirValuesAndUnknownMembersAreIgnored) {
  JsonTestFoo foo;
  ASSERT_TRUE(Read("{}", foo));
  EXPECT_EQ(foo, JsonTestFoo{});

  foo.a = 77;
  foo.ids = {9};
  // The text names b and money, so a and ids must keep 77 and {9}. The unknown member holds an
  // object with an array in it, so ignoring it means skipping a nested value.
  ASSERT_TRUE(Read(R"({"b":"new","unknown":{"deep":[1,2]},"money":5})", foo));
  EXPECT_EQ(foo.a, 77);
  EXPECT_EQ(foo.ids, std::vector<int32_t>{9});
  EXPECT_EQ(foo.b, "new");
  EXPECT_EQ(foo.money, 5);
  EXPECT_EQ(foo.c, 0.1f);

  // Elements of a read list start from the element type's defaults.
  ASSERT_TRUE(Read(R"({"list":[{"x":4},{}]})", foo));
  EXPECT_EQ(foo.list, (std::vector<JsonTestBar>{{4, "bar"}, {0, "bar"}}));
}

TEST(JsonTest, NumbersConvertOnlyWhenTheValueIsKept) {
  JsonTestFoo foo;
  // 3.0 has no fraction to lose and so fits a; 1.5 in the failure table does not. The money text
  // is the lowest int64_t, whose magnitude is one more than that of the highest.
  ASSERT_TRUE(Read(R"({"c":2,"a":3.0,"money":-9223372036854775808})", foo));
  EXPECT_EQ(foo.c, 2.f);
  EXPECT_EQ(foo.a, 3);
  EXPECT_EQ(foo.money, std::numeric_limits<int64_t>::min());
  ASSERT_TRUE(Read(R"({"e":0})", foo));
  EXPECT_EQ(foo.e, JsonTestKind::None);
}

TEST(JsonTest, AllFieldKindsRoundTrip) {
  jsontest::Widths w;
  EXPECT_EQ(Write(w),
            R"({"i8":-8,"u8":8,"i16":-16,"u16":16,"u32":32,"u64":64,"dbl":0.25,"byteKind":1,"triple":[1,2,3],)"
            R"("flags":[true,false],"grid":[],"shared":{"x":0,"label":"bar"},"extra":null})");

  w.i8 = std::numeric_limits<int8_t>::min();
  w.u8 = 255;
  // Above the int64_t range, so 18446744073709551615 comes out right only if unsigned values keep
  // a path of their own.
  w.u64 = std::numeric_limits<uint64_t>::max();
  w.byteKind = JsonTestByteKind::High;
  w.triple = {7, 8, 9};
  w.flags = {false, false, true};
  w.grid = {{0.5f}, {}, {1.f, 0.2f}};
  w.shared = std::make_shared<JsonTestBar>(JsonTestBar{5, "five"});
  w.extra = Engine::Json::Value::parse(R"({"free":[1,"two",null]})");
  const std::string text = Write(w);
  EXPECT_EQ(text,
            R"({"i8":-128,"u8":255,"i16":-16,"u16":16,"u32":32,"u64":18446744073709551615,"dbl":0.25,"byteKind":200,)"
            R"("triple":[7,8,9],"flags":[false,false,true],"grid":[[0.5],[],[1,0.2]],"shared":{"x":5,"label":"five"},)"
            R"("extra":{"free":[1,"two",null]}})");

  jsontest::Widths back;
  back.triple = {0, 0, 0};
  auto oldShared = std::make_shared<JsonTestBar>();
  back.shared = oldShared;
  std::string error;
  ASSERT_TRUE(Read(text, back, &error)) << error;
  EXPECT_EQ(Write(back), text);
  EXPECT_EQ(back.byteKind, JsonTestByteKind::High);
  // Reading a shared record allocates a new one; whoever still holds the old one sees no change.
  EXPECT_NE(back.shared, oldShared);
  // The text carries x = 5; reading in place would have put that into the record oldShared still
  // holds.
  EXPECT_EQ(*oldShared, JsonTestBar{});

  // A shorter array leaves the last elements alone.
  ASSERT_TRUE(Read(R"({"triple":[4]})", back));
  // The array was {7, 8, 9} from the text above, so [4] gives {4, 8, 9}. A longer array is refused
  // instead: FieldRangesAreCheckedPerWidth reads four values into three.
  EXPECT_EQ(back.triple, (std::array<int32_t, 3>{4, 8, 9}));
}

struct JsonFailureCase {
  const char* name;
  const char* text;
  const char* message;  // a part the error message must contain
};
void PrintTo(const JsonFailureCase& c, std::ostream* os) { *os << c.name; }

// The path in a message grows with the nesting: x in the second list element is 'list[1].x',
// counted from 0. A text whose top level is wrong has no member to name. Limits are tested past
// the edge: 2147483648 is one above the highest int32_t, and 1e39 is above the largest float,
// about 3.4e38.
const JsonFailureCase kWrongKinds[] = {
    {"TextForInt", R"({"a":"1"})", "member 'a': expected an integer, got a string"},
    {"FractionForInt", R"({"a":1.5})", "member 'a': expected an integer, got a fractional number"},
    {"IntOverflow", R"({"a":2147483648})", "member 'a': 2147483648 does not fit a signed 32-bit integer"},
    {"NumberForBool", R"({"d":1})", "member 'd': expected a boolean, got an integer"},
    {"NumberForText", R"({"b":5})", "member 'b': expected a string, got an integer"},
    {"TextForFloat", R"({"c":"x"})", "member 'c': expected a number, got a string"},
    {"FloatOverflow", R"({"c":1e39})", "member 'c': 1e+39 does not fit a 32-bit float"},
    {"FractionForEnum", R"({"e":0.5})", "member 'e': expected an integer, got a fractional number"},
    {"ObjectForList", R"({"ids":{}})", "member 'ids': expected an array, got an object"},
    {"BadListElement", R"({"ids":[1,2,"3"]})", "member 'ids[2]': expected an integer, got a string"},
    {"BadNestedMember", R"({"list":[{"x":1},{"x":true}]})", "member 'list[1].x': expected an integer, got a boolean"},
    {"NumberForRecord", R"({"list":[7]})", "member 'list[0]': expected an object, got an integer"},
    {"NullForText", R"({"b":null})", "member 'b': expected a string, got null"},
    {"TopLevelArray", "[1,2]", "expected an object, got an array"},
    // Malformed text: the parser's own message.
    {"Empty", "", "parse error"},
    {"Unclosed", R"({"a":1)", "parse error"},
    {"MissingValue", R"({"a":})", "parse error"},
    {"TrailingComma", R"({"a":1,})", "parse error"},
    {"BadLiteral", R"({"d":tru})", "parse error"},
    {"TrailingGarbage", R"({"a":1} x)", "parse error"},
};

class JsonFailureTest : public ::testing::TestWithParam<JsonFailureCase> {};

TEST_P(JsonFailureTest, FailsWithMessageAndLeavesTargetUntouched) {
  JsonTestFoo target;
  target.a = 5;
  target.b = "kept";
  target.list = {{1, "one"}};
  // Members before the bad one would be written by a careless reader.
  std::string text = GetParam().text;
  // Puts a valid member in front of the bad one: {"a":"1"} becomes {"money":99,"a":"1"}. A reader
  // that assigns as it goes would leave 99 in money, and the text comparison at the end would
  // differ. Texts that don't open with a brace and a quote, such as [1,2], stay as they are.
  if (text.rfind("{\"", 0) == 0) text.insert(1, R"("money":99,)");
  const std::string before = Write(target);
  std::string error;
  EXPECT_FALSE(Read(text, target, &error));
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << "message was: " << error;
  EXPECT_EQ(Write(target), before);
}

INSTANTIATE_TEST_SUITE_P(Json, JsonFailureTest, ::testing::ValuesIn(kWrongKinds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JsonTest, FieldRangesAreCheckedPerWidth) {
  struct Case {
    const char* text;
    // Includes the quotes, so the whole path must match: an error that names only 'shared' doesn't
    // contain 'shared.x'.
    const char* member;
  } cases[] = {
      {R"({"u8":256})", "'u8'"},          {R"({"u8":-1})", "'u8'"},        {R"({"i8":-129})", "'i8'"},
      {R"({"u64":-1})", "'u64'"},         {R"({"u32":4294967296})", "'u32'"},
      {R"({"byteKind":300})", "'byteKind'"}, {R"({"triple":[1,2,3,4]})", "'triple'"},
      {R"({"shared":{"x":"no"}})", "'shared.x'"}, {R"({"grid":[[1],["a"]]})", "'grid[1][0]'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    jsontest::Widths w;
    auto shared = w.shared;
    std::string error;
    EXPECT_FALSE(Read(c.text, w, &error));
    EXPECT_NE(error.find(c.member), std::string::npos) << error;
    EXPECT_EQ(Write(w), Write(jsontest::Widths{}));
  }
}

TEST(JsonTest, FailureWithoutErrorTextGoesToTheLog) {
  std::vector<std::string> lines;
  // Sinks still receive lines while the log is quiet, which this test relies on. The text is
  // copied into a string, since a string_view owns nothing.
  int sink = Engine::Log::AddSink([&](Engine::Log::Level level, std::string_view text) {
    if (level == Engine::Log::Level::Error) lines.emplace_back(text);
  });
  Engine::Log::SetQuiet(true);
  JsonTestFoo foo;
  EXPECT_FALSE(Read(R"({"a":"x"})", foo));
  Engine::Log::SetQuiet(false);
  // The sink holds a reference to the local lines, so it must go before the function ends.
  Engine::Log::RemoveSink(sink);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("member 'a'"), std::string::npos);
}

TEST(JsonTest, RecordsNestInHandWrittenDocuments) {
  JsonTestFoo foo;
  foo.list = {{3, "three"}};
  Engine::Json::Value doc = Engine::Json::Value::object();
  doc["version"] = 2;
  doc["foo"] = Engine::Json::ToValue(foo);
  // ToValue keeps the float's short text: put in as a plain double, 0.7f would dump as
  // 0.699999988079071.
  doc["ratio"] = Engine::Json::ToValue(0.7f);
  // Members come out in the order they were added; sorted names would put foo first.
  EXPECT_EQ(Engine::Json::Dump(doc),
            R"({"version":2,"foo":{"a":1,"b":"","c":0.1,"e":1,"d":true,"list":[{"x":3,"label":"three"}],)"
            R"("ids":[],"money":0},"ratio":0.7})");
  EXPECT_EQ(Engine::Json::Dump(Engine::Json::Value::parse(R"({"a":[1,{}],"b":[]})"), 2),
            "{\n  \"a\": [\n    1,\n    {}\n  ],\n  \"b\": []\n}");

  Engine::Json::Value parsed;
  ASSERT_TRUE(Engine::Json::Parse(Engine::Json::Dump(doc), parsed));
  JsonTestFoo back;
  std::string error;
  ASSERT_TRUE(Engine::Json::FromValue(parsed["foo"], back, &error)) << error;
  EXPECT_EQ(back, foo);
  // version is the number 2, so the record as a whole is refused and the message speaks of an
  // object.
  EXPECT_FALSE(Engine::Json::FromValue(parsed["version"], back, &error));
  EXPECT_NE(error.find("expected an object"), std::string::npos);
}

}  // namespace

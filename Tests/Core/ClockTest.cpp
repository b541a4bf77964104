// The device clock's start instants: what ISO-8601 text is taken, the dates and times that do not
// exist, and the range of years the clock covers.
#include "Engine/Core/Clock.h"

#include <gtest/gtest.h>

namespace {

using Engine::Clock::ParseIso8601;

int64_t Unix(const Engine::Clock::TimePoint& t) {
  return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

TEST(ClockParse, TakesTheWrittenForms) {
  struct Case {
    const char* text;
    int64_t unix;
    int offset;
  };
  const Case cases[] = {
      {"2026-01-02T08:00:00+07:00", 1767315600, 420},
      {"2026-01-02T01:00:00Z", 1767315600, 0},
      {"2026-01-02T01:00:00", 1767315600, 0},
      {"2026-01-02 02:30:00+0130", 1767315600, 90},
      {"2026-01-01T20:00-05", 1767315600, -300},
      {"2026-01-02", 1767312000, 0},
      {"2024-02-29T00:00:00Z", 1709164800, 0},            // a leap day
      {"2000-02-29T00:00:00Z", 951782400, 0},             // 2000 is a leap year
      {"1970-01-01T00:00:00Z", 0, 0},                     // the clock's first second
      {"2200-12-31T23:59:59Z", 7289654399, 0},            // and its last
      {"2026-01-01T11:59:59-12:00", 1767311999, -720},    // the furthest offsets
      {"2026-01-02T14:00:00+14:00", 1767312000, 840},
  };
  for (const Case& c : cases) {
    std::string why;
    auto r = ParseIso8601(c.text, &why);
    ASSERT_TRUE(r) << c.text << ": " << why;
    EXPECT_EQ(Unix(r->first), c.unix) << c.text;
    EXPECT_EQ(r->second, c.offset) << c.text;
  }
  auto frac = ParseIso8601("2026-01-02T01:00:00.25Z");
  ASSERT_TRUE(frac);
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(frac->first.time_since_epoch()).count(),
            1767315600250);
}

TEST(ClockParse, RefusesWhatNoDeviceClockShows) {
  struct Case {
    const char* text;
    const char* reason;  // part of the reason given
  };
  const Case cases[] = {
      // Outside the range: far years whose instants a time point cannot even hold.
      {"9999-12-31T00:00:00Z", "1970-01-01T00:00:00Z to 2200-12-31T23:59:59Z"},
      {"0000-01-01", "reaches only"},
      {"1677-09-21T00:12:43Z", "reaches only"},
      {"2263-01-01", "reaches only"},
      {"2201-01-01T00:00:00Z", "reaches only"},
      {"1969-12-31T23:59:59Z", "reaches only"},
      {"1970-01-01T00:00:00+01:00", "reaches only"},  // 23:00 the day before, in UTC
      {"2200-12-31T23:00:00-01:00", "reaches only"},
      // Dates that do not exist.
      {"2026-02-30", "has no day 30"},
      {"2026-02-29", "has no day 29"},  // not a leap year
      {"1900-02-29", "has no day 29"},
      {"2100-02-29", "has no day 29"},  // a century that is no leap year
      {"2026-04-31", "has no day 31"},
      {"2026-00-10", "month 00"},
      {"2026-13-01", "month 13"},
      {"2026-01-00", "has no day 00"},
      {"2026-01-32", "has no day 32"},
      // Times that do not exist.
      {"2026-01-02T24:00:00Z", "hour 24"},
      {"2026-01-02T23:60:00Z", "minute 60"},
      {"2026-01-02T23:59:60Z", "second 60"},
      {"2026-01-02T99:99:99Z", "hour 99"},
      // Offsets that no place has, or that are cut off.
      {"2026-01-02T08:00:00+14:30", "offset"},
      {"2026-01-02T08:00:00-12:30", "offset"},
      {"2026-01-02T08:00:00+23:59", "offset"},
      {"2026-01-02T08:00:00+07:60", "offset minute 60"},
      {"2026-01-02T08:00:00+07:", "not of the form"},
      {"2026-01-02T08:00:00+7", "not of the form"},
      // Not the form at all.
      {"", "not of the form"},
      {"yesterday", "not of the form"},
      {"2026-1-2", "not of the form"},
      {"2026-01-02T08", "not of the form"},
      {"2026-01-02T08:00:00.Z", "not of the form"},
      {"2026-01-02T08:00:00 Z", "not of the form"},
      {"-2026-01-02", "not of the form"},
      {"+10000-01-01", "not of the form"},
      {"2026-01-02T08:00:00Zjunk", "not of the form"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(ParseIso8601(c.text, &why)) << c.text;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.text << " gave: " << why;
  }
}

TEST(ClockParse, RoundTripTextReadsBack) {
  const auto start = ParseIso8601("2199-06-15T10:20:30.5+05:30");
  ASSERT_TRUE(start);
  Engine::Clock::Set(start->first, start->second);
  const std::string text = Engine::Clock::ToRoundTrip(start->first);
  EXPECT_EQ(text, "2199-06-15T10:20:30.5000000+05:30");
  auto back = Engine::Clock::ParseRoundTrip(text);
  Engine::Clock::UseSystem();
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, start->first);
}

}  // namespace

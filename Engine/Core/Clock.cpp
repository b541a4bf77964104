/*
 * Gives the current time either from the system or from a start set by Set, which then advances
 * with Time::RealtimeSinceStartup. Time points are in UTC; ToLocal adds the offset in force and
 * splits the result into calendar fields. ParseIso8601 goes the other way, checking form, field
 * ranges and the supported years before it builds a time point, and ToRoundTrip writes text that
 * ParseRoundTrip can read back.
 */
#include "Engine/Core/Clock.h"

#include <cstdio>
#include <ctime>
#include <fmt/format.h>

#include "Engine/Core/Time.h"

namespace Engine::Clock {
namespace {
bool g_set = false;
TimePoint g_start;
double g_startReal = 0;
int g_offset = 0;

int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so a leap day falls at the end of its year and January and
  // February belong to the year before.
  y -= m <= 2;
  // Rounds down for negative years too, which keeps yoe within 0 to 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era is 400 years or 146097 days, and 719468 moves day 0 to 1970-01-01. For 2000-03-01 the
  // era is 5 and doe is 0: 730485 - 719468 = 11017.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

int64_t FirstSecond() { return DaysFromCivil(kFirstYear, 1, 1) * 86400; }
// Inclusive: one second before the year after kLastYear begins.
int64_t LastSecond() { return DaysFromCivil(kLastYear + 1, 1, 1) * 86400 - 1; }

int SystemOffsetAt(TimePoint t) {
  std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm local{};
  localtime_r(&tt, &local);
  return static_cast<int>(local.tm_gmtoff / 60);
}
}  // namespace

void Set(TimePoint start, int utcOffsetMinutes) {
  g_set = true;
  g_start = start;
  // Real time is noted together with the start, so NowUtc adds only what has passed since: 90 s
  // later it returns start plus 90 s.
  g_startReal = Time::RealtimeSinceStartup();
  g_offset = utcOffsetMinutes;
}
void UseSystem() { g_set = false; }
bool IsSet() { return g_set; }

TimePoint NowUtc() {
  if (!g_set) return std::chrono::system_clock::now();
  auto elapsed = std::chrono::duration<double>(Time::RealtimeSinceStartup() - g_startReal);
  return g_start + std::chrono::duration_cast<std::chrono::system_clock::duration>(elapsed);
}

int64_t UnixSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(NowUtc().time_since_epoch()).count();
}

int UtcOffsetMinutes() { return g_set ? g_offset : SystemOffsetAt(NowUtc()); }

LocalTime ToLocal(TimePoint t) {
  int offset = g_set ? g_offset : SystemOffsetAt(t);
  auto us = std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
  us += static_cast<int64_t>(offset) * 60 * 1000000;
  // Division truncates toward zero, so negative values are shifted first to round down. One
  // microsecond before 1970 gives secs = -1 and micro = 999999, then days = -1 and rem = 86399,
  // that is 23:59:59 on 31 December 1969.
  int64_t secs = us >= 0 ? us / 1000000 : (us - 999999) / 1000000;
  int micro = static_cast<int>(us - secs * 1000000);
  int64_t days = secs >= 0 ? secs / 86400 : (secs - 86399) / 86400;
  int64_t rem = secs - days * 86400;
  // civil_from_days
  int64_t z = days + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing by 365, so the last day of a leap year does not spill
  // into the next.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  // mp counts months from March as 0, so 9 is December and 10 is January; the next line gives
  // January and February their calendar year back.
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
  LocalTime lt{};
  lt.year = static_cast<int>(y);
  lt.month = static_cast<int>(m);
  lt.day = static_cast<int>(d);
  lt.hour = static_cast<int>(rem / 3600);
  lt.minute = static_cast<int>((rem % 3600) / 60);
  lt.second = static_cast<int>(rem % 60);
  lt.dayOfYear = static_cast<int>(days - DaysFromCivil(y, 1, 1)) + 1;
  lt.utcOffsetMinutes = offset;
  lt.microsecond = micro;
  return lt;
}

LocalTime NowLocal() { return ToLocal(NowUtc()); }

std::optional<std::pair<TimePoint, int>> ParseIso8601(const std::string& s, std::string* why) {
  auto refuse = [&](std::string reason) -> std::optional<std::pair<TimePoint, int>> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  int y, mo, d, h = 0, mi = 0, sec = 0;
  size_t pos = 0;
  // Reads exactly n digits and moves pos only on success; signs and spaces are refused.
  auto digits = [&](int n, int& out) {
    if (pos + n > s.size()) return false;
    out = 0;
    for (int i = 0; i < n; ++i) {
      char c = s[pos + i];
      if (c < '0' || c > '9') return false;
      out = out * 10 + (c - '0');
    }
    pos += n;
    return true;
  };
  auto expect = [&](char c) {
    if (pos < s.size() && s[pos] == c) {
      ++pos;
      return true;
    }
    return false;
  };
  constexpr const char* kForm = "not of the form YYYY-MM-DD[THH:MM[:SS[.fff]]][Z|+hh:mm|-hh:mm]";
  if (!digits(4, y) || !expect('-') || !digits(2, mo) || !expect('-') || !digits(2, d)) return refuse(kForm);
  double frac = 0;
  if (pos < s.size() && (s[pos] == 'T' || s[pos] == ' ')) {
    ++pos;
    if (!digits(2, h) || !expect(':') || !digits(2, mi)) return refuse(kForm);
    if (expect(':') && !digits(2, sec)) return refuse(kForm);
    if (expect('.')) {
      double scale = 0.1;
      size_t start = pos;
      while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
        frac += (s[pos] - '0') * scale;
        scale /= 10;
        ++pos;
      }
      if (pos == start) return refuse(kForm);
    }
  }
  // Text without a suffix is taken as UTC.
  int offset = 0;
  if (pos < s.size()) {
    if (s[pos] == 'Z') {
      ++pos;
    } else if (s[pos] == '+' || s[pos] == '-') {
      int sign = s[pos] == '-' ? -1 : 1;
      ++pos;
      int oh, om = 0;
      if (!digits(2, oh)) return refuse(kForm);
      // "+07", "+0730" or "+07:30"; a colon needs its minutes.
      if (expect(':') ? !digits(2, om) : (pos < s.size() && !digits(2, om))) return refuse(kForm);
      if (om > 59) return refuse(fmt::format("offset minute {:02} is not 00 to 59", om));
      offset = sign * (oh * 60 + om);
      if (offset < kMinOffsetMinutes || offset > kMaxOffsetMinutes)
        return refuse("the offset is not between -12:00 and +14:00");
    } else {
      return refuse(kForm);
    }
  }
  if (pos != s.size()) return refuse(kForm);
  // The month has to be checked before the day, because DaysInMonth indexes its table with month -
  // 1.
  if (mo < 1 || mo > 12) return refuse(fmt::format("month {:02} is not 01 to 12", mo));
  if (d < 1 || d > DaysInMonth(y, mo)) return refuse(fmt::format("{:04}-{:02} has no day {:02}", y, mo, d));
  if (h > 23) return refuse(fmt::format("hour {:02} is not 00 to 23", h));
  if (mi > 59) return refuse(fmt::format("minute {:02} is not 00 to 59", mi));
  if (sec > 59) return refuse(fmt::format("second {:02} is not 00 to 59", sec));
  // Checked in whole seconds before anything becomes a time point, whose tick count would overflow
  // a few centuries away from 1970.
  const int64_t days = DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d));
  // The offset is subtracted to reach UTC: 2000-03-01T05:00+07:00 gives 951868800 + 18000 - 25200
  // = 951861600, which is 22:00 on 29 February.
  const int64_t secs = days * 86400 + h * 3600 + mi * 60 + sec - static_cast<int64_t>(offset) * 60;
  if (secs < FirstSecond() || secs > LastSecond())
    return refuse(fmt::format("the device clock reaches only from {}-01-01T00:00:00Z to {}-12-31T23:59:59Z",
                              kFirstYear, kLastYear));
  auto tp = TimePoint{} + std::chrono::seconds(secs) +
            std::chrono::duration_cast<TimePoint::duration>(std::chrono::duration<double>(frac));
  return std::make_pair(tp, offset);
}

std::string ToRoundTrip(TimePoint t) {
  LocalTime lt = ToLocal(t);
  int off = lt.utcOffsetMinutes;
  char sign = off < 0 ? '-' : '+';
  // Made positive so that the division and remainder print no minus signs: -330 is written as
  // -05:30.
  if (off < 0) off = -off;
  // Multiplying by 10 fills seven decimals from microseconds: 123456 becomes 1234560. Anything
  // finer was dropped in ToLocal.
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:07}{}{:02}:{:02}", lt.year, lt.month, lt.day, lt.hour,
                     lt.minute, lt.second, lt.microsecond * 10, sign, off / 60, off % 60);
}

std::optional<TimePoint> ParseRoundTrip(const std::string& text) {
  auto r = ParseIso8601(text);
  if (!r) return std::nullopt;
  // The offset can be dropped, as the time point is already in UTC.
  return r->first;
}

}  // namespace Engine::Clock

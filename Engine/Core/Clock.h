#pragma once
// Engine::Clock — the device clock (UTC and local time). One place that tests and the
// command line can set: once set, it starts at the given instant and advances with the
// engine's real time (simulated in headless mode), so daily and offline logic is testable.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace Engine::Clock {

using TimePoint = std::chrono::system_clock::time_point;

/// Broken-down local date and time.
struct LocalTime {
  int year, month, day;       // month 1-12, day 1-31
  int hour, minute, second;   // 0-23, 0-59, 0-59
  int dayOfYear;              // 1 for 1 January
  int utcOffsetMinutes;       // local = UTC + offset
  int microsecond;
};

/// Starts the clock at `start` (UTC) with the given local offset; it then advances with
/// Engine::Time::RealtimeSinceStartup().
void Set(TimePoint start, int utcOffsetMinutes);
/// Returns to the system clock and the system's time zone.
void UseSystem();
bool IsSet();

/// The instants the device clock can show: from kFirstYear-01-01T00:00:00Z to
/// kLastYear-12-31T23:59:59Z (what a phone reports, far inside the range of a TimePoint).
constexpr int kFirstYear = 1970;
constexpr int kLastYear = 2200;
/// Offsets of local time that exist: UTC-12:00 to UTC+14:00.
constexpr int kMinOffsetMinutes = -12 * 60;
constexpr int kMaxOffsetMinutes = 14 * 60;

/// Parses an ISO-8601 instant: "2026-01-02T03:04:05Z", "...+07:00", "...-0130", "...+07",
/// optional fractional seconds; without an offset the time is UTC. Returns the instant and
/// offset, or nothing (with the reason in `why`) for another form, a date or time that does
/// not exist (2026-02-30, 24:00, second 60), an offset beyond -12:00..+14:00, or an instant
/// outside the clock's range.
std::optional<std::pair<TimePoint, int>> ParseIso8601(const std::string& text, std::string* why = nullptr);

TimePoint NowUtc();
/// Whole seconds since 1970-01-01 00:00:00 UTC.
int64_t UnixSeconds();
LocalTime NowLocal();
LocalTime ToLocal(TimePoint t);
/// Local offset from UTC in minutes at the current instant.
int UtcOffsetMinutes();

/// Round-trip text of a local instant: "yyyy-MM-ddTHH:mm:ss.fffffff+hh:mm".
std::string ToRoundTrip(TimePoint t);
/// Parses the round-trip text back (also accepts the forms of ParseIso8601).
std::optional<TimePoint> ParseRoundTrip(const std::string& text);

}  // namespace Engine::Clock

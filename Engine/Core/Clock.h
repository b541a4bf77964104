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
  int hour, minute, second;   // 0-23, 0-59, 0-60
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

/// Parses an ISO-8601 instant: "2026-01-02T03:04:05Z", "...+07:00", "...-0130", optional
/// fractional seconds; without an offset the time is UTC. Returns the instant and offset.
std::optional<std::pair<TimePoint, int>> ParseIso8601(const std::string& text);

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

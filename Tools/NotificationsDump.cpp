/*
 * Lists the notification service's pending reminders as JSON, with each fire time turned from Unix
 * seconds into local ISO-8601 text.
 */
#include "NotificationsDump.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdlib>

#include "Engine/Core/Clock.h"
#include "ServiceHub.h"

namespace StateDump {
namespace {

// The fire time in the device's local time with its offset, to the second.
std::string LocalIso(int64_t unixSeconds) {
  const auto lt = Engine::Clock::ToLocal(std::chrono::system_clock::time_point(std::chrono::seconds(unixSeconds)));
  // The sign is printed on its own, so hours and minutes come from the absolute offset: −210
  // minutes gives 210 / 60 = 3 and 210 % 60 = 30, written "-03:30".
  const int off = std::abs(lt.utcOffsetMinutes);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}{}{:02}:{:02}", lt.year, lt.month, lt.day, lt.hour, lt.minute,
                     lt.second, lt.utcOffsetMinutes < 0 ? '-' : '+', off / 60, off % 60);
}

}  // namespace

Engine::Json::Value Notifications() {
  Engine::Json::Value n = Engine::Json::Value::object();
  // Created before the service is looked up, so `pending` exists even without one.
  n["pending"] = Engine::Json::Value::array();
  if (const auto* service = ServiceHub::Notifications())
    for (const auto& r : service->Pending()) {
      Engine::Json::Value e = Engine::Json::Value::object();
      e["id"] = r.id;
      e["title"] = r.title;
      e["text"] = r.text;
      e["time"] = LocalIso(r.time);
      n["pending"].push_back(std::move(e));
    }
  return n;
}

}  // namespace StateDump

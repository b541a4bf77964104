#pragma once
// The state dump's `notifications`: the reminders pending with the device's notification service.
#include "Engine/Storage/Json.h"

namespace StateDump {

/// `notifications`: `pending`, in the order they were scheduled, each `id`, `title`, `text` and
/// `time` (the fire time as local ISO-8601, "2026-03-02T23:00:00+07:00"); an empty list without a service.
Engine::Json::Value Notifications();

}  // namespace StateDump

#pragma once
// RZGameEvent — an event that carries only a name. Nothing in the game listens to it yet.
#include <string>

struct RZGameEvent {
  std::string EventName;

  /// The one shared record Trigger fills and sends.
  static RZGameEvent e;

  RZGameEvent() = default;
  explicit RZGameEvent(std::string newName);

  /// Sets the shared record's name and raises it.
  static void Trigger(const std::string& newName);
};

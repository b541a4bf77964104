/*
 * Keeps one static record, writes the given name into it and raises a copy on the event bus.
 */
#include "Event/RZGameEvent.h"

#include <utility>

#include "Event/RZEventManager.h"

RZGameEvent RZGameEvent::e{};

RZGameEvent::RZGameEvent(std::string newName) : EventName(std::move(newName)) {}

void RZGameEvent::Trigger(const std::string& newName) {
  e.EventName = newName;
  RZEventManager::TriggerEvent<RZGameEvent>(e);
}

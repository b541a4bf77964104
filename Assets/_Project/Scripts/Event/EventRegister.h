#pragma once
// EventRegister — the registration calls every listener of the game makes:
//   void Start() override { EventRegister::RZEventStartListening<MOX_InGameEvent>(this); }
//   void OnDestroy() override { EventRegister::RZEventStopListening<MOX_InGameEvent>(this); }
#include "Event/RZEventManager.h"

namespace EventRegister {

/// Registers `caller` under T (same as RZEventManager::AddListener<T>).
template <class T>
void RZEventStartListening(RZEventListener<T>* caller) {
  RZEventManager::AddListener<T>(caller);
}

/// Unregisters `caller` from T (same as RZEventManager::RemoveListener<T>).
template <class T>
void RZEventStopListening(RZEventListener<T>* caller) {
  RZEventManager::RemoveListener<T>(caller);
}

}  // namespace EventRegister

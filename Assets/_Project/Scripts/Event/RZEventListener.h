#pragma once
// The listener side of the event bus.
//
// RZEventListenerBase is the marker every listener is; RZEventListener<T> adds the one operation
// that hears events of type T. A class may implement RZEventListener<T> for several T and then
// registers once per type (EventRegister::RZEventStartListening<T>(this)).
//
// A listener that is destroyed while still registered is taken off every list by its own
// destructor, so the bus never calls a listener that no longer exists.

class RZEventManager;

class RZEventListenerBase {
 public:
  RZEventListenerBase() = default;
  // Registration is by identity: a copy is a different listener and starts unregistered.
  RZEventListenerBase(const RZEventListenerBase&) {}
  RZEventListenerBase& operator=(const RZEventListenerBase&) { return *this; }
  virtual ~RZEventListenerBase();

 private:
  friend class RZEventManager;
  int registrations_ = 0;  // lists this listener is on (the destructor only searches when > 0)
};

template <class T>
class RZEventListener : public RZEventListenerBase {
 public:
  /// Called by RZEventManager::TriggerEvent<T>. The record stays unchanged for the whole raise,
  /// even if a listener raises another event of the same type meanwhile.
  virtual void OnRZEvent(const T& eventType) = 0;
};

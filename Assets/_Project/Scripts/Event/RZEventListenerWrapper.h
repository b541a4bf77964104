#pragma once
// RZEventListenerWrapper<TOwner, TTarget, TEvent> — turns a callback into a listener of TEvent.
// Constructing one registers it; OnRZEvent maps the event to a TTarget through OnEvent (override it;
// the base gives TTarget{}) and hands that to the callback. Dispose() unregisters and drops the
// callback; destruction unregisters too.
#include <functional>
#include <utility>

#include "Event/EventRegister.h"

template <class TOwner, class TTarget, class TEvent>
class RZEventListenerWrapper : public RZEventListener<TEvent> {
 public:
  RZEventListenerWrapper(TOwner owner, std::function<void(TTarget)> callback)
      : _callback(std::move(callback)), _owner(std::move(owner)) {
    RegisterCallbacks(true);
  }
  RZEventListenerWrapper(const RZEventListenerWrapper&) = delete;
  RZEventListenerWrapper& operator=(const RZEventListenerWrapper&) = delete;
  ~RZEventListenerWrapper() override { RegisterCallbacks(false); }

  void OnRZEvent(const TEvent& e) override {
    TTarget value = OnEvent(e);
    if (_callback) _callback(std::move(value));
  }

  virtual void Dispose() {
    RegisterCallbacks(false);
    _callback = nullptr;
  }

  virtual TTarget OnEvent(const TEvent& e) { return TTarget{}; }

  const TOwner& owner() const { return _owner; }

 protected:
  std::function<void(TTarget)> _callback;
  TOwner _owner;

 private:
  void RegisterCallbacks(bool b) {
    if (b)
      EventRegister::RZEventStartListening<TEvent>(this);
    else
      EventRegister::RZEventStopListening<TEvent>(this);
  }
};

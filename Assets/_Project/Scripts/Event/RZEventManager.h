#pragma once
// RZEventManager — the game's process-wide, type-keyed publish/subscribe bus.
//
// Raising an event of type T calls OnRZEvent of every listener registered under T before the raise
// returns, the latest registered first. The bus holds plain pointers and owns no listener; listeners
// register on their first frame and unregister when destroyed (a listener's destructor also takes it
// off every list). Frame thread only; no locks.
//
// Changes during a raise: the raise walks the list as it was when the raise began. A listener added
// meanwhile is not called by that raise; a listener removed meanwhile (by itself or by another
// listener) is not called after its removal. A component listener whose object has been destroyed
// (GameObject::Destroy, even before the end of the frame) is skipped.
#include <cstdint>
#include <typeindex>
#include <typeinfo>

#include "Event/RZEventListener.h"

class RZEventManager {
 public:
  RZEventManager() = delete;

  /// Registers `listener` under T; registering the same listener twice for one type is ignored.
  /// A null listener is refused with an error line.
  template <class T>
  static void AddListener(RZEventListener<T>* listener) {
    Add(typeid(T), listener);
  }

  /// Unregisters `listener` from T; nothing happens when it is not registered.
  template <class T>
  static void RemoveListener(RZEventListener<T>* listener) {
    Remove(typeid(T), listener);
  }

  /// Delivers `newEvent` to every listener registered under T, from the last registered to the first.
  /// The listeners see this copy, so a listener that changes the record the caller raised from does
  /// not change what the remaining listeners receive. Nothing happens when T has no listener.
  template <class T>
  static void TriggerEvent(T newEvent) {
    Dispatch(typeid(T), &CallOne<T>, &newEvent);
  }

  /// Listeners registered under T now (0 when T has no list).
  template <class T>
  static int ListenerCount() {
    return Count(typeid(T));
  }

  /// Number of event types that currently have a list (empty lists are removed).
  static int TypeCount();

 private:
  using Caller = void (*)(RZEventListenerBase*, const void*);

  template <class T>
  static void CallOne(RZEventListenerBase* listener, const void* event) {
    static_cast<RZEventListener<T>*>(listener)->OnRZEvent(*static_cast<const T*>(event));
  }

  friend class RZEventListenerBase;
  static void Add(std::type_index type, RZEventListenerBase* listener);
  static void Remove(std::type_index type, RZEventListenerBase* listener);
  static void RemoveEverywhere(RZEventListenerBase* listener);
  static void Dispatch(std::type_index type, Caller call, const void* event);
  static int Count(std::type_index type);
  /// True if `receiver` is on the list of `type`.
  static bool SubscriptionExists(std::type_index type, const RZEventListenerBase* receiver);
};

#pragma once
// MOX_Interactive — a clickable sign in the world (the pick, steal, upgrade, lucky-block and
// unlock signs over brainrots, slots and zones). MOX_InteractiveController calls OnClickUI() when
// a tap's camera ray hits the sign's collider; features add their handlers with SetAction.
//
// Clicks are locked for 0.2 s of game (scaled) time after the sign is enabled and after every
// accepted click: a second tap within that time does nothing.
#include <functional>

#include "Engine/Core/Event.h"
#include "Engine/Core/Object.h"

class MOX_Interactive : public Engine::Component {
 public:
  using ActionId = Engine::Event<>::Id;

  /// Seconds clicks stay locked after enabling and after each accepted click.
  static constexpr double kClickLockSeconds = 0.2;

  /// The click handlers, called in the order they were added.
  Engine::Event<> actionOnClick;
  /// Clicks are locked.
  bool delayClick = false;

  /// Adds a click handler; returns its id for RemoveAction. An empty function is refused (error
  /// line, id 0).
  ActionId SetAction(std::function<void()> action);
  /// Removes a click handler (nothing happens for an unknown id).
  void RemoveAction(ActionId id);
  /// The click: ignored while locked; otherwise locks for kClickLockSeconds and calls the handlers.
  void OnClickUI();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void StartLock();
  Engine::Routine Ie_DelayClick();
  Engine::RoutineHandle lockRoutine_;
};

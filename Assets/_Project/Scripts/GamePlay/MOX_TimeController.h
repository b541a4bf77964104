#pragma once
// MOX_TimeController — a one-second tick: while enabled, ActionTime is raised once a second (first
// raise one second after enabling).
#include "Engine/Core/Event.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Routine.h"

class MOX_TimeController : public Engine::Component {
 public:
  /// Raised once per second of game time while a time controller is enabled.
  static inline Engine::Event<> ActionTime;

 protected:
  void OnEnable() override;
  // A disabled component keeps its routines in this engine, so the tick is stopped here; else a
  // disable and enable would run two ticks.
  void OnDisable() override;

 private:
  Engine::Routine Ie_Tick();
  Engine::RoutineHandle tick_;
};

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

 private:
  Engine::Routine Ie_Tick();
};

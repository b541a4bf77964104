#pragma once
// MOX_LogTimeEvent — the periodic play-time analytics event. On its first frame it takes the
// interval from remote-configuration entry 36 (when the fetch has completed), then sends
// "Timeplay" with `time` = intervals completed (0 at start) and again after every interval of
// real time, for as long as it lives (also while the game is paused).
#include <cstdint>

#include "Engine/Core/Object.h"
#include "Engine/Core/Routine.h"

class MOX_LogTimeEvent : public Engine::Component {
 public:
  /// Remote-configuration entry of the interval.
  static constexpr int kCappingEntry = 36;

  int32_t timePlay = 0;                 // intervals completed
  float cappingTimeLogTimeplay = 60.f;  // seconds of real time between two events

  /// Starts a further play-time routine.
  void StartLogTimeplay();

 protected:
  void Start() override;

 private:
  Engine::Routine Ie_LogTimeplay();
  void SendTimeplay();
};

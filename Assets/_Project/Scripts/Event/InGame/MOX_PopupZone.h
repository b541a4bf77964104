#pragma once
// MOX_PopupZone — what the gear-shop, sell and speed-upgrade zones share: the player entering starts
// the delay ring for the zone's type, leaving stops it, and the zone's In/Out events (raised by the
// ring's dispatcher) open and close its popup.
#include "Engine/Core/Object.h"
#include "Event/MOX_InGameEvent.h"
#include "Event/MOX_InGameEventType.h"
#include "Event/MOX_ZoneType.h"
#include "Event/RZEventListener.h"

class MOX_PopupZone : public Engine::Component, public RZEventListener<MOX_InGameEvent> {
 public:
  float timeDelay = 0.f;  // entry 16 once the configuration has answered
  bool isContact = false;

  void OnRZEvent(const MOX_InGameEvent& eventType) override;

 protected:
  MOX_PopupZone(MOX_ZoneType zone, MOX_InGameEventType in, MOX_InGameEventType out, float defaultDelay)
      : timeDelay(defaultDelay), zone_(zone), in_(in), out_(out) {}
  /// Opens (true) or closes (false) the zone's popup.
  virtual void ShowPopup(bool show) = 0;

  void Start() override;
  void OnDestroy() override;
  void OnTriggerEnter(Engine::Collider* other) override;
  void OnTriggerExit(Engine::Collider* other) override;

 private:
  MOX_ZoneType zone_;
  MOX_InGameEventType in_, out_;
};

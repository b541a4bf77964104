#pragma once
// MOX_SellBrainrotZone — standing in it for its delay opens the sell popup; leaving closes it.
#include "Engine/Core/Object.h"
#include "Event/MOX_InGameEvent.h"
#include "Event/RZEventListener.h"

class MOX_SellBrainrotController;

class MOX_SellBrainrotZone : public Engine::Component, public RZEventListener<MOX_InGameEvent> {
 public:
  MOX_SellBrainrotController* sellPopup = nullptr;  // scene
  float timeDelay = 0.5f;                            // entry 16 once the configuration has answered
  bool isContact = false;

  void OnRZEvent(const MOX_InGameEvent& eventType) override;

 protected:
  void Start() override;
  void OnDestroy() override;
  void OnTriggerEnter(Engine::Collider* other) override;
  void OnTriggerExit(Engine::Collider* other) override;
};

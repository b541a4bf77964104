#pragma once
// MOX_DoorLock — marks a base's door: which base it belongs to. No behaviour of its own.
#include "Engine/Core/Object.h"

class MOX_BaseManager;

class MOX_DoorLock : public Engine::Component {
 public:
  MOX_BaseManager* factory = nullptr;  // scene: the base whose door this is
};

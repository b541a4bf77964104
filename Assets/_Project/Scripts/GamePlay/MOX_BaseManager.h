#pragma once
// MOX_BaseManager — one base of the map: a row of brainrot slots owned by the player or a bot.
// For now it carries only the data the factory list reads (where the player is placed when
// teleported to the base); the base's behaviour is added with the bases and their slots.
#include "Engine/Core/Object.h"

class MOX_BaseManager : public Engine::Component {
 public:
  /// Where the player is placed when teleported to the base (set in the scene).
  Engine::Transform* posTeleToBase = nullptr;
};

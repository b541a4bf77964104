#pragma once
// MOX_ChangeSkinPlayer — the player's look per skin: one base model per skin id (`listBase`), the
// worn one active and the others switched off. The skin shop dresses the player through SetSkin.
#include <cstdint>
#include <vector>

#include "Engine/Core/Object.h"

class MOX_ChangeSkinPlayer : public Engine::Component {
 public:
  std::vector<Engine::GameObject*> listBase;  // scene: the base model of each skin, by skin id
  int32_t idSkin = 0;                         // the skin worn

  /// Shows base model `id` only. An id without a model logs an error line and changes nothing.
  void SetSkin(int32_t id);
};

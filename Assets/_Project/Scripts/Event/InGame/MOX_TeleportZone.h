#pragma once
// MOX_TeleportZone — walking in teleports the player to `posTeleTo` at once (no ring), unless the
// player carries a brainrot from a head room this zone does not let through.
#include <cstdint>

#include "Engine/Core/Object.h"

class MOX_PlayerProcessing;

class MOX_TeleportZone : public Engine::Component {
 public:
  /// `idZoneGetBrainrot` value that lets any carrier through.
  static constexpr int32_t kAnyCarrier = -2;

  int32_t idTeleportZone = -1;
  Engine::Transform* posTeleTo = nullptr;  // scene
  float rotatePlayerY = 0.f;               // scene: yaw in degrees on arrival
  MOX_PlayerProcessing* player = nullptr;  // found on first use
  bool isChangeRotate = false;             // scene
  int32_t idZoneGetBrainrot = kAnyCarrier; // scene: head-room index whose carrier may pass, −2 any

  /// Whether a player whose carry comes from head room `playerIdZone` (−1: none) may pass.
  bool Accepts(int32_t playerIdZone) const;
  /// Asks the player to teleport to `posTeleTo` (dispatcher answer to InTeleportZone).
  void TeleportPlayer();

 protected:
  void OnTriggerEnter(Engine::Collider* other) override;
};

#pragma once
// MOX_DelayEffectInZone — the one delay ring of the world. StartShowLoadingZone starts it for the
// zone's delay (ignored while a ring runs: the first zone keeps it); when it runs out while the
// player is still inside, the zone type's In-event is raised with the ring's listener id.
// EndShowLoadingZone stops it, resets the arc and raises the type's Out-event (also after the ring
// had finished, so leaving a shop closes it). The arc is the shader parameter "_Arc2" of the ring
// sprite's own material, 360 full, animated linearly down to 0.
#include <array>
#include <cstdint>

#include "Engine/Core/Handle.h"
#include "Engine/Tween/Tween.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Registry.h"
#include "Engine/Core/Routine.h"
#include "Event/MOX_InGameEvent.h"
#include "Event/RZEventListener.h"

namespace Engine::UI {
class SpriteRenderer;
class Material;
}  // namespace Engine::UI

class MOX_DelayEffectInZone : public Engine::Component, public RZEventListener<MOX_InGameEvent> {
 public:
  MOX_ZoneType _type = MOX_ZoneType::ItemZone;
  float _timeDelay = 1.f;
  int32_t _idListen = -1;
  Engine::GameObject* loadingUI = nullptr;
  Engine::UI::SpriteRenderer* loadingSprite = nullptr;
  Engine::UI::Material* loadingMat = nullptr;
  bool isLoading = false;
  Engine::Tween loadingfillTween;
  float fillAmount = 360.f;
  std::array<Engine::GameObject*, 2> loadings{};            // scene: third-person (0), first-person (1)
  std::array<Engine::UI::SpriteRenderer*, 2> loadingSprites{};  // scene: their sprites

  void OnRZEvent(const MOX_InGameEvent& eventType) override;
  /// Switches to the ring of the third-person view (true) or the first-person view (false).
  void ChangeLoadingTPS_FPS(bool isTPS);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  Engine::Routine IE_Loading();
  void TakeMaterial();
  void SetArc(float degrees);
  void RaiseIn();
  void RaiseOut();
  Engine::RoutineHandle loadingRoutine_;
  Engine::Registry<MOX_DelayEffectInZone>::Entry listed_{this, Engine::Listing::Attached};
};

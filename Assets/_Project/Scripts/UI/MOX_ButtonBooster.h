#pragma once
// MOX_ButtonBooster — a booster's HUD button: the free boosters held ("+n"), the advertisement
// icon when none is held, and the cooldown while the booster lasts (the fill running down from 1
// to 0 and the time left, "01:00" … "00:01"; the button is not pressable meanwhile).
#include <cstdint>
#include <functional>

#include "Engine/Core/Object.h"
#include "Engine/Tween/Tween.h"

namespace Engine::UI {
class Button;
class Image;
class Text;
}  // namespace Engine::UI

class MOX_ButtonBooster : public Engine::Component {
 public:
  Engine::UI::Button* btn = nullptr;                  // scene
  Engine::UI::Text* boosterCooldownTime = nullptr;    // scene: the time left
  Engine::UI::Image* reduceFillImage = nullptr;       // scene: the running-down fill
  Engine::GameObject* title = nullptr;                // scene: the caption, hidden while cooling down
  Engine::GameObject* iconAd = nullptr;               // scene: "pay with a video"
  Engine::UI::Text* numFreeBoosterText = nullptr;     // scene: "+n"
  int32_t numFreeBooster = 0;
  bool isCoolingDown = false;

  /// Runs the cooldown for `cooldownTime` seconds, then `actionFinish`; `animation` receives the
  /// running fill animation (so its owner can stop it).
  void StartCooldown(float cooldownTime, std::function<void()> actionFinish, Engine::Tween& animation);
  /// Back to ready: no time, no fill, pressable.
  void Reset();
  /// Shows `numHave` free boosters (below 0 counts as 0) and the advertisement icon as it applies.
  void SetHave(int32_t numHave);
  /// The advertisement icon shows: no free booster, not cooling down, an ad manager not in ads-off mode.
  bool IsShowAdIcon() const;
};

#pragma once
// MOX_Booster — the player's free boosters of three kinds (lock the base door, shield, put bosses
// to sleep), stored under "FreeLock", "FreeShield" and "FreeSleep", and what using one runs: the
// shield on the player for its time, or the sleep-boss button's cooldown; each shows on its
// MOX_ButtonBooster. It also switches the speed-booster look on the player (side objects per
// booster index and a trail that, for the two small boosters, plays only while the player runs on
// the ground). UseBooster and AddBooster are the entry points for spending and granting.
#include <array>
#include <cstdint>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Tween/Tween.h"
#include "GamePlay/MOX_BoosterType.h"
#include "GamePlay/MOX_Singleton.h"

namespace Engine {
class ParticleSystem;
}
class MOX_ButtonBooster;
class MOX_PlayerController;
class MOX_PlayerMoveController;

class MOX_Booster : public MOX_Singleton<MOX_Booster> {
 public:
  int32_t timeLockDoor = 180;   // seconds
  float timeSleepBoss = 60.f;
  int32_t timeHaveShield = 60;
  MOX_ButtonBooster* btnLockDoor = nullptr;   // scene (may be absent)
  MOX_ButtonBooster* btnShield = nullptr;
  MOX_ButtonBooster* btnSleepBoss = nullptr;
  MOX_PlayerController* player = nullptr;     // scene
  MOX_PlayerMoveController* playerMove = nullptr;
  std::vector<Engine::GameObject*> boosterSpeedObjsLeft, boosterSpeedObjsRight;  // scene: per speed booster index
  std::vector<Engine::ParticleSystem*> effectMoveBooster;                        // scene: per speed booster index
  Engine::ParticleSystem* effectMoveBoosterObj = nullptr;  // the trail in use
  int32_t curEffectIdx = -1;
  Engine::Tween lockDoorTween, shieldTween, sleepBossTween;
  int32_t numFreeBoosterLock = 0, numFreeBoosterShield = 0, numFreeBoosterSleep = 0;
  Engine::GameObject* notiFreeShield = nullptr;      // scene: "a free shield arrived"
  Engine::GameObject* notiFreeSleepsBoss = nullptr;  // scene
  int32_t curIdxBoosterSpeed = -1;  // −1: no speed booster

  /// Runs the booster; unless paid with a video (showAd), takes one free booster of its kind.
  void UseBooster(MOX_BoosterType type, float upSpeed = 0.f, int32_t idxBoosterSpeed = -1, bool showAd = false);
  void UseBoosterAction(MOX_BoosterType type, float upSpeed = 0.f, int32_t idxBoosterSpeed = -1);
  /// Grants `multi` free boosters of `type` (shield and sleep-boss show their notice for 10 s).
  void AddBooster(MOX_BoosterType type, int32_t multi = 1);
  void GetDataFreeBooster();
  void GetDataTimeBooster();
  /// The buttons show the counts held.
  void UpdateVisualBooster();
  /// Stops a running shield cooldown and puts its button back.
  void StopBoosterTween();
  /// The movement loop, every physics step: the small boosters' trail plays while running.
  void SetActiveBoosterObj(bool isActive);
  Engine::Transform* GetBtnLockTrans() const;
  Engine::Transform* GetBtnShieldTrans() const;
  Engine::Transform* GetBtnSleepTrans() const;
  /// A booster button's press: a free one if held, else a rewarded video pays for it.
  void ClickButton(MOX_BoosterType type);

 protected:
  void Start() override;

 private:
  void PopNotice(Engine::GameObject* notice);
};

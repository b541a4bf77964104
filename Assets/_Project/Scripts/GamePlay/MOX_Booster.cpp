/*
 * Runs the player's boosters and keeps the free counts, the saved values and the buttons in step.
 * A press enters ClickButton, which spends a held booster or plays a rewarded video; both ways
 * lead through UseBooster to UseBoosterAction, where the effect or cooldown starts. Counts are
 * written to the save and read back before the buttons are refreshed. Start loads times and counts
 * before it shows them. The speed booster has no free count and works as a toggle on an index,
 * with -1 for none.
 */
#include "GamePlay/MOX_Booster.h"

#include <string>

#include "Ads/Scripts/AdManager.h"
#include "Engine/Core/Log.h"
#include "Engine/Render/ParticleSystem.h"
#include "Engine/UI/Button.h"
#include "GamePlay/MOX_AudioManagerGame.h"
#include "Player/MOX_PlayerController.h"
#include "Player/MOX_PlayerMoveController.h"
#include "SupportChange/MOX_SavePref.h"
#include "UI/MOX_ButtonBooster.h"
#include "UI/MOX_CanvasManager.h"

namespace {

void Show(Engine::GameObject* g, bool on) {
  if (g) g->SetActive(on);
}

// Returns nullptr for an index outside the list, so -1 (no speed booster) and lists of unequal
// length need no checks at the call.
template <class T>
T* At(const std::vector<T*>& list, int32_t i) {
  return i >= 0 && static_cast<size_t>(i) < list.size() ? list[i] : nullptr;
}

const char* AdLocation(MOX_BoosterType type) {
  switch (type) {
    case MOX_BoosterType::LockDoor: return "Booster_LockDoor";
    case MOX_BoosterType::Shield: return "Booster_Shield";
    case MOX_BoosterType::SleepBoss: return "Booster_SleepBoss";
    default: return "Booster";
  }
}

}  // namespace

void MOX_Booster::Start() {
  GetDataTimeBooster();
  GetDataFreeBooster();
  Engine::Weak<MOX_Booster> self(this);
  auto bind = [self](MOX_ButtonBooster* b, MOX_BoosterType type) {
    // The handler holds a weak handle because the button may outlive this component; a press after
    // that does nothing.
    if (b && b->btn) b->btn->onClick.Add([self, type] {
        if (MOX_Booster* s = self.Get()) s->ClickButton(type);
      });
  };
  bind(btnLockDoor, MOX_BoosterType::LockDoor);
  bind(btnShield, MOX_BoosterType::Shield);
  bind(btnSleepBoss, MOX_BoosterType::SleepBoss);
  for (MOX_ButtonBooster* b : {btnLockDoor, btnShield, btnSleepBoss})
    if (b) b->Reset();
  // Comes after the Reset calls, so the counts are the last thing written to the buttons.
  UpdateVisualBooster();
}

void MOX_Booster::GetDataTimeBooster() {
  // Lock door | sleep boss | shield, in seconds.
  const std::string text = "180|60|60";
  // For "180|60|60" the bars are at a = 3 and b = 6, so the middle part starts at 4 and is 6 - 3 -
  // 1 = 2 characters long. The parsed values replace whatever the three time fields held before.
  const size_t a = text.find('|'), b = text.find('|', a + 1);
  timeLockDoor = std::stoi(text.substr(0, a));
  timeSleepBoss = std::stof(text.substr(a + 1, b - a - 1));
  timeHaveShield = std::stoi(text.substr(b + 1));
}

void MOX_Booster::GetDataFreeBooster() {
  numFreeBoosterLock = MOX_SavePref::GetNumFreeLock();
  numFreeBoosterShield = MOX_SavePref::GetNumFreeShield();
  numFreeBoosterSleep = MOX_SavePref::GetNumFreeSleep();
}

void MOX_Booster::UpdateVisualBooster() {
  if (btnLockDoor) btnLockDoor->SetHave(numFreeBoosterLock);
  if (btnShield) btnShield->SetHave(numFreeBoosterShield);
  if (btnSleepBoss) btnSleepBoss->SetHave(numFreeBoosterSleep);
}

// The effect runs first, then the free booster is taken. The count is not checked here, so a
// caller that does not pay with a video must hold at least one, as ClickButton makes sure.
void MOX_Booster::UseBooster(MOX_BoosterType type, float upSpeed, int32_t idxBoosterSpeed, bool showAd) {
  UseBoosterAction(type, upSpeed, idxBoosterSpeed);
  // True means a video has paid, so the free count stays as it is.
  if (showAd) return;
  switch (type) {
    case MOX_BoosterType::SleepBoss:
      MOX_SavePref::SetNumFreeSleep(numFreeBoosterSleep - 1);
      // Read back so that the field shows what the save really holds, not what was asked for.
      numFreeBoosterSleep = MOX_SavePref::GetNumFreeSleep();
      break;
    case MOX_BoosterType::Shield:
      MOX_SavePref::SetNumFreeShield(numFreeBoosterShield - 1);
      numFreeBoosterShield = MOX_SavePref::GetNumFreeShield();
      break;
    case MOX_BoosterType::LockDoor:
      MOX_SavePref::SetNumFreeLock(numFreeBoosterLock - 1);
      numFreeBoosterLock = MOX_SavePref::GetNumFreeLock();
      break;
    default: return;
  }
  UpdateVisualBooster();
}

void MOX_Booster::UseBoosterAction(MOX_BoosterType type, float upSpeed, int32_t idx) {
  switch (type) {
    case MOX_BoosterType::UpSpeed: {
      // Choosing the running booster again switches it off. With index 2 running, another 2 sets
      // -1 and speed 0, the loop below hides every side object, and At finds no trail.
      if (idx == curIdxBoosterSpeed) {
        curIdxBoosterSpeed = -1;
        if (playerMove) playerMove->SetUpSpeed(0.f);
      } else {
        curIdxBoosterSpeed = idx;
        if (playerMove) playerMove->SetUpSpeed(upSpeed);
      }
      // The longer list sets the range, so an extra object on one side is still switched; At gives
      // nullptr for the side that has none.
      const size_t n = std::max(boosterSpeedObjsLeft.size(), boosterSpeedObjsRight.size());
      for (size_t i = 0; i < n; ++i) {
        const bool on = static_cast<int32_t>(i) == curIdxBoosterSpeed;
        Show(At(boosterSpeedObjsLeft, static_cast<int32_t>(i)), on);
        Show(At(boosterSpeedObjsRight, static_cast<int32_t>(i)), on);
      }
      // The old trail goes off before the new one is looked up. If the new index has no trail,
      // curEffectIdx stays -1 and SetActiveBoosterObj does nothing.
      if (effectMoveBoosterObj) effectMoveBoosterObj->gameObject()->SetActive(false);
      effectMoveBoosterObj = nullptr;
      curEffectIdx = -1;
      if (Engine::ParticleSystem* trail = At(effectMoveBooster, curIdxBoosterSpeed)) {
        trail->gameObject()->SetActive(true);
        effectMoveBoosterObj = trail;
        curEffectIdx = curIdxBoosterSpeed;
        // The big boosters trail all the time; the two small ones only while running.
        if (curIdxBoosterSpeed >= 2) trail->Play();
        else trail->Stop();
      }
      break;
    }
    case MOX_BoosterType::SleepBoss:
      // No end callback is passed: this booster has nothing to undo when its cooldown is over.
      if (btnSleepBoss) btnSleepBoss->StartCooldown(timeSleepBoss, nullptr, sleepBossTween);
      break;
    case MOX_BoosterType::Shield: {
      if (player) player->TurnShield();
      Engine::Weak<MOX_Booster> self(this);
      auto off = [self] {
        MOX_Booster* s = self.Get();
        // The shield may be gone before the cooldown ends, so it is only switched off if the
        // player still has it.
        if (s && s->player && s->player->isHaveShield) s->player->OffShield();
      };
      if (btnShield) btnShield->StartCooldown(static_cast<float>(timeHaveShield), off, shieldTween);
      break;
    }
    default: break;  // LockDoor, Invisable, OnlineRW: nothing runs
  }
}

// Only indices 0 and 1 follow the player's running; from 2 up the trail was started in
// UseBoosterAction and is left alone. The isPlaying tests matter because this is called on every
// physics step: Play and Stop are issued only on a change.
void MOX_Booster::SetActiveBoosterObj(bool isActive) {
  if (!effectMoveBoosterObj || curEffectIdx < 0 || curEffectIdx > 1) return;
  if (isActive && !effectMoveBoosterObj->isPlaying()) effectMoveBoosterObj->Play();
  else if (!isActive && effectMoveBoosterObj->isPlaying()) effectMoveBoosterObj->Stop();
}

// Adds to the count in memory, saves it and reads it back. Types without a free count, such as
// UpSpeed, grant nothing, and LockDoor shows no notice.
void MOX_Booster::AddBooster(MOX_BoosterType type, int32_t multi) {
  switch (type) {
    case MOX_BoosterType::SleepBoss:
      numFreeBoosterSleep += multi;
      PopNotice(notiFreeSleepsBoss);
      MOX_SavePref::SetNumFreeSleep(numFreeBoosterSleep);
      numFreeBoosterSleep = MOX_SavePref::GetNumFreeSleep();
      break;
    case MOX_BoosterType::Shield:
      numFreeBoosterShield += multi;
      PopNotice(notiFreeShield);
      MOX_SavePref::SetNumFreeShield(numFreeBoosterShield);
      numFreeBoosterShield = MOX_SavePref::GetNumFreeShield();
      break;
    case MOX_BoosterType::LockDoor:
      numFreeBoosterLock += multi;
      MOX_SavePref::SetNumFreeLock(numFreeBoosterLock);
      numFreeBoosterLock = MOX_SavePref::GetNumFreeLock();
      break;
    default: break;
  }
  UpdateVisualBooster();
}

void MOX_Booster::PopNotice(Engine::GameObject* notice) {
  if (!notice) return;
  Engine::Transform* t = notice->transform();
  // A second grant may come while the notice is still up; its earlier tweens must end first, or
  // their shrink would hide the notice too soon.
  Engine::Tweens::Kill(*t);
  notice->SetActive(true);
  t->SetLocalScale(glm::vec3(0.f));
  Engine::Weak<Engine::GameObject> weak(notice);
  // Grows for 0.7 s, waits 10 s, shrinks for 0.7 s and is then deactivated, about 11.4 s in all.
  // Each callback checks the weak handle, since the notice may be destroyed in between.
  Engine::Tweens::DOScale(*t, glm::vec3(1.f), 0.7f).SetEase(Engine::Ease::InOutSine).OnComplete([weak] {
    Engine::GameObject* g = weak.Get();
    if (!g) return;
    Engine::Tweens::DOScale(*g->transform(), glm::vec3(0.f), 0.7f)
        .SetDelay(10.f)
        .SetEase(Engine::Ease::InOutSine)
        .OnComplete([weak] {
          if (Engine::GameObject* h = weak.Get()) h->SetActive(false);
        });
  });
}

// Resets only the cooldown and the button; the shield on the player is not switched off here, and
// a sleep-boss cooldown runs on.
void MOX_Booster::StopBoosterTween() {
  if (shieldTween.IsActive()) shieldTween.Kill(false);
  if (btnShield) {
    btnShield->isCoolingDown = false;
    btnShield->Reset();
    btnShield->SetHave(numFreeBoosterShield);
  }
}

void MOX_Booster::ClickButton(MOX_BoosterType type) {
  // Any type other than Shield and SleepBoss reads the lock count; Start binds only the three
  // button types.
  const int32_t held = type == MOX_BoosterType::Shield     ? numFreeBoosterShield
                       : type == MOX_BoosterType::SleepBoss ? numFreeBoosterSleep
                                                            : numFreeBoosterLock;
  // With 2 held, one is spent and 1 remains; with 0 held, the video pays and the count stays 0.
  if (held > 0) return UseBooster(type);
  if (!AdManager::Ins) return;  // no free booster and no way to pay for one
  Engine::Weak<MOX_Booster> self(this);
  AdManager::Ins->ShowRewardedVideo(AdLocation(type), [self, type](bool ok) {
    MOX_Booster* s = self.Get();
    if (!s) return;
    if (!ok) {
      if (MOX_CanvasManager* hud = MOX_CanvasManager::Existing()) hud->ShowRwFail();
      return;
    }
    // showAd is true here, so UseBooster skips the spending step.
    s->UseBooster(type, 0.f, -1, true);
    MOX_AudioManagerGame::ResetIfPresent();
  });
}

// These three return nullptr when the scene has no such button, so callers must check.
Engine::Transform* MOX_Booster::GetBtnLockTrans() const { return btnLockDoor ? btnLockDoor->transform() : nullptr; }
Engine::Transform* MOX_Booster::GetBtnShieldTrans() const { return btnShield ? btnShield->transform() : nullptr; }
Engine::Transform* MOX_Booster::GetBtnSleepTrans() const { return btnSleepBoss ? btnSleepBoss->transform() : nullptr; }

#pragma once
// MOX_RebirthController — the rebirth window, a popup of the HUD's queue opened by the HUD's
// rebirth button. It shows the current stage's rewards (the next stage's yield multiplier and the
// gear its rebirth unlocks), the money progress toward its cost and the brainrots it asks for, and
// offers two ways on: "Rebirth" (pay the cost once every requirement is met; an interstitial comes
// first) and "Rebirth Now" (a rewarded video; no cost, no requirement). A rebirth advances the
// stored stage by one (the map controller's SetDataRebirth: the base's multiplier, the speed bonus),
// lets the gear shop open the gear of the stages left behind and closes the window. Nothing else
// is reset. Every half second the HUD's rebirth badge shows whether the wallet covers the cost; at
// stage 0 the hint beside the button shows with it, once the player carries nothing.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "Data/MOX_DataRebirth.h"
#include "Engine/Core/Routine.h"
#include "UI/Popup/MOX_IPopup.h"

namespace Engine::UI {
class Image;
class Text;
}  // namespace Engine::UI
class MOX_ChangeColorSprite;
class MOX_GearShopController;
class MOX_InventoryItemController;

class MOX_RebirthController : public MOX_IPopup {
 public:
  MOX_RebirthController() {
    startLocalScale = {0.3f, 0.3f, 0.3f};
    endLocalScale = {1.f, 1.f, 1.f};
    duration = 0.5f;
  }

  MOX_DataRebirth data;  // the current stage's record
  // Reward rows: row 0 the multiplier, rows 1… gear items (scene).
  std::vector<Engine::GameObject*> rewardItems;
  std::vector<Engine::UI::Image*> rewardItemImages;
  std::vector<Engine::UI::Text*> rewardItemTexts;
  Engine::UI::Image* fillMoney = nullptr;  // scene: the money bar (its fill amount)
  Engine::UI::Text* fillMoneyText = nullptr;
  // Requirement rows (scene): row object, brainrot icon, its tint, owned tick, missing cross.
  std::vector<Engine::GameObject*> requireItems;
  std::vector<Engine::UI::Image*> requireImages;
  std::vector<MOX_ChangeColorSprite*> requireImageChangeSprites;
  std::vector<Engine::GameObject*> requireItemTick;
  std::vector<Engine::GameObject*> requireItemCross;
  Engine::UI::Button* rebirthButton = nullptr;
  Engine::UI::Button* rebirthNowButton = nullptr;
  Engine::GameObject* rebirthNowGroup = nullptr;
  int64_t moneyCur = 0;      // wallet at the last refresh
  int64_t moneyRequire = 0;  // cost at the last refresh
  MOX_InventoryItemController* inventoryItemController = nullptr;
  Engine::GameObject* iconNoti = nullptr;    // the HUD's badge
  Engine::GameObject* tutRebirth = nullptr;  // the HUD's hint
  MOX_GearShopController* gearShopController = nullptr;

  int64_t MoneyRequire() const { return moneyRequire; }
  bool IsHaveNoti() const { return isHaveNoti; }
  /// Shows or hides the badge; the hint follows at stage 0 (see the header comment).
  void IsHaveNoti(bool value);

  /// The HUD's rebirth button: refresh, then open (blocking, interrupting).
  void OnClickRebirthButton();
  /// Pays the cost and advances; does nothing unless CheckCanRebirth holds.
  void Rebirth();
  /// Advances after a rewarded video; no cost, no requirement.
  void RebirthNow();
  void OnClickCloseRebirthPopup();
  /// Refreshes the window from the current stage.
  void UpdateDataRebirth();
  /// The wallet covers the cost and every shown requirement is owned (a stage to leave exists).
  bool CheckCanRebirth() const;
  /// Read fresh, without touching the window: the current stage's cost, and whether a rebirth
  /// with money would go through now (a next stage, the money, every required brainrot owned).
  int64_t NextCost() const;
  bool CanRebirthNow() const;
  /// A required brainrot is owned: in the inventory or on a slot of the player's base.
  bool RequirementOwned(int32_t brainrotId) const;
  /// The rebirth button's screen rectangle (x0, y0, x1, y1 in pixels from the bottom left).
  glm::vec4 GetRectButonRebirth() const;

 protected:
  void Start() override;
  void OnDisable() override;

 private:
  Engine::Routine Ie_WaitData();
  Engine::Routine Ie_CheckNoti();
  Engine::Routine Ie_ShowTut();
  /// Advance one stage, take `cost`, refresh, let the gear shop re-evaluate, close.
  void Advance(int64_t cost);
  /// The table has a stage after the current one.
  bool HasNextStage() const;
  bool isHaveNoti = false;
  bool notiRunning_ = false;
  bool tutRunning_ = false;
  Engine::RoutineHandle tutRoutine_;
};

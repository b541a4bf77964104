#pragma once
// MOX_UpSpeedPopup — the speed-upgrade window, a popup of the HUD's queue opened by the speed zone
// and the HUD's speed button (with the blocker, interrupting). The player buys walking-speed levels
// one at a time, ten at a time, as many as the wallet allows in a row (buy-max), or ten for a
// rewarded video. The bought level is stored ("SpeedCur") and handed to the player's movement,
// which adds a step of speed per level.
//
// Prices: the level bought at level s costs B × (K × s + 1)^P, in 32-bit floating point, truncated
// to whole money (B, K, P from configuration entry 26; 150, 0.5, 1.05 when it is not fetched or
// does not hold a usable curve). Ten levels cost the sum of their (truncated) prices, summed in
// float. The buy-max run is the longest run whose total stays strictly below the wallet.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "Data/MOX_DataUpSpeed.h"
#include "Engine/Core/Routine.h"
#include "UI/Popup/MOX_IPopup.h"

namespace Engine::UI {
class Text;
}

class MOX_UpSpeedPopup : public MOX_IPopup {
 public:
  static constexpr float kDefaultBasePrice = 150.f;
  static constexpr float kDefaultMulti = 0.5f;
  static constexpr float kDefaultPow = 1.05f;
  static constexpr int kEntrySpeedCurve = 26;

  Engine::UI::Button* closeBtn = nullptr;     // scene
  Engine::UI::Text* speedText = nullptr;      // scene: "速度: {0}" with level + 10
  Engine::UI::Button* Add1SpeedBtn = nullptr;   // scene
  Engine::UI::Button* Add10SpeedBtn = nullptr;  // scene
  Engine::UI::Button* AddMaxSpeedBtn = nullptr; // scene
  Engine::UI::Text* textMoneyAdd1 = nullptr;    // scene: the three prices
  Engine::UI::Text* textMoneyAdd10 = nullptr;
  Engine::UI::Text* textMoneyAddMax = nullptr;
  Engine::UI::Text* textAddMax = nullptr;       // scene: "+最大:{0}"
  std::array<Engine::GameObject*, 3> upGroups{};  // scene: the buy-1, buy-10 and buy-max groups
  Engine::UI::Button* AdUp10Btn = nullptr;      // scene: ten levels for a rewarded video
  float basePriceUpdate = kDefaultBasePrice;    // B
  float k = kDefaultMulti;                      // K
  float p = kDefaultPow;                        // P
  int64_t priceUp1Cur = 0, priceUp10Cur = 0, priceUpMaxCur = 0;
  MOX_DataUpSpeed data;
  int32_t countMax = 0;   // levels of the affordable run
  float totalMax = 0.f;   // its total price

  /// The bought level.
  int32_t SpeedCur() const { return speedCur; }
  /// Sets the level: shows it, stores it and hands it to the player's movement.
  void SpeedCur(int32_t value);

  void OpenPopup(bool isBlockUI = false, bool isShowInterrupt = false, std::function<void()> completeAction = {}) override;
  void ClosePopup() override;

  void ClickAdd1();
  void ClickAdd10();
  void ClickAddMax();
  void ClickAdAdd10();
  /// The online-time reward adds levels.
  void AddSpeedFromOnlineRW(int32_t numAdd);

  /// Price of the one level bought at `startSpeed` (saturates at the largest money value).
  int64_t GetPrice1Up(int32_t startSpeed) const;
  /// Price of `numUp` levels from `startSpeed`; 0 for numUp ≤ 0.
  int64_t GetPriceMoreUp(int32_t startSpeed, int32_t numUp) const;
  /// Computes the affordable run from the current level against the wallet (countMax, totalMax).
  void GetMaxUpdate();
  int64_t GetPriceUp1Speed() const { return priceUp1Cur; }
  /// Recomputes the prices and the affordable run and shows them.
  void UpdatePriceUpgrade();
  /// The screen rectangle of the buy-1 button (x0, y0, x1, y1 in pixels from the bottom left).
  glm::vec4 GetRectButonRebirth() const;

  /// Takes B, K, P from `text` (the entry-26 form). A text that does not parse, or a curve that
  /// would sell levels for nothing or for a negative price, gives an error line and the defaults.
  /// True when the text's curve is used.
  bool SetPriceCurve(const std::string& text);

 protected:
  void Start() override;

 private:
  Engine::Routine Ie_WaitSpeedData();
  Engine::Routine Ie_HighLightMoney();
  void Bought();
  int32_t speedCur = 0;
};

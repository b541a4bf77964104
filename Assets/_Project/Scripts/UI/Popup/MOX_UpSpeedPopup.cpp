/*
 * Sells walking-speed levels and keeps the window's prices in step with the level and the wallet.
 * UpdatePriceUpgrade is the hub: it works out the affordable run, caches the three prices and sets
 * texts, colours and groups. The buy handlers compare the live wallet with those cached prices,
 * take the money, set the level through SpeedCur and end in Bought, which refreshes everything for
 * the next click. A change of level or price curve must be followed by a refresh, or the handlers
 * charge old prices.
 */
#include "UI/Popup/MOX_UpSpeedPopup.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "Ads/Scripts/AdManager.h"
#include "Engine/Core/Log.h"
#include "Engine/Storage/Json.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"
#include "Event/MOX_UIEvent.h"
#include "Event/UI/MOX_MoneyUI.h"
#include "GamePlay/MOX_AudioManagerGame.h"
#include "GamePlay/MOX_GameManager.h"
#include "LogEvent/Scripts/LogEventManager.h"
#include "Player/MOX_PlayerMoveController.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"
#include "SupportChange/MOX_ConstName.h"
#include "SupportChange/MOX_SavePref.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/Tutorials/MOX_TutorialManager.h"

namespace {

constexpr int kTutorialOpenSpeed = 12;
constexpr int kTutorialBuyOne = 13;
const glm::vec4 kRed{1.f, 0.f, 0.f, 1.f};
const glm::vec4 kWhite{1.f, 1.f, 1.f, 1.f};

int64_t Wallet() {
  MOX_CanvasManager* hud = MOX_CanvasManager::Existing();
  return hud && hud->moneyUI ? hud->moneyUI->moneyCur : 0;  // no wallet, nothing to spend
}

// A float money amount as whole money: truncated toward zero, saturating at the largest value
// (a price past the 64-bit range, or not a number, is one nobody can pay).
int64_t ToMoney(float v) {
  constexpr float kLimit = 9.2233720368547758e18f;  // 2^63, the first float past the range
  // Written as a negated comparison so that a NaN, for which the test is false, also ends at the
  // largest value.
  if (!(v < kLimit)) return std::numeric_limits<int64_t>::max();
  if (v <= -kLimit) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}

void SetText(Engine::UI::Text* t, const std::string& s) {
  if (t) t->SetText(s);
}
void SetColor(Engine::UI::Text* t, const glm::vec4& c) {
  if (t) t->SetColor(c);
}
void Show(Engine::GameObject* g, bool on) {
  if (g) g->SetActive(on);
}
void Show(Engine::Component* c, bool on) {
  if (c) c->gameObject()->SetActive(on);
}

bool AdOfferShown(const MOX_IPopup& popup) { return AdManager::Ins && !AdManager::Ins->IsOffAds() && !popup.isOffAd; }

}  // namespace

void MOX_UpSpeedPopup::Start() {
  MOX_IPopup::Start();
  std::string text;
  // The curve is set before the coroutine starts, because that coroutine computes prices from it.
  // If the entry is not found, the defaults from the member initialisers stay.
  if (RemoteConfigManager::TryGetString(kEntrySpeedCurve, text)) SetPriceCurve(text);
  StartCoroutine(Ie_WaitSpeedData());
  Engine::Weak<MOX_UpSpeedPopup> self(this);
  if (MOX_CanvasManager* hud = MOX_CanvasManager::Existing())
    hud->clickUpgradeSpeedBtn.Add([self] {
      if (MOX_UpSpeedPopup* s = self.Get()) s->OpenPopup(true, true);
    });
  if (closeBtn) closeBtn->onClick.Add([self] {
      if (MOX_UpSpeedPopup* s = self.Get()) s->ClosePopup();
    });
  if (Add1SpeedBtn) Add1SpeedBtn->onClick.Add([self] {
      if (MOX_UpSpeedPopup* s = self.Get()) s->ClickAdd1();
    });
  if (Add10SpeedBtn) Add10SpeedBtn->onClick.Add([self] {
      if (MOX_UpSpeedPopup* s = self.Get()) s->ClickAdd10();
    });
  if (AddMaxSpeedBtn) AddMaxSpeedBtn->onClick.Add([self] {
      if (MOX_UpSpeedPopup* s = self.Get()) s->ClickAddMax();
    });
  if (AdUp10Btn) AdUp10Btn->onClick.Add([self] {
      if (MOX_UpSpeedPopup* s = self.Get()) s->ClickAdAdd10();
    });
}

bool MOX_UpSpeedPopup::SetPriceCurve(const std::string& text) {
  MOX_DataUpSpeed parsed;
  std::string why;
  bool ok = Engine::Json::Read(text, parsed, &why);
  if (ok) {
    // Every price must be at least 1: B ≥ 1 with K ≥ 0 and P ≥ 0 keeps (K s + 1)^P ≥ 1.
    if (!std::isfinite(parsed.basePrice) || !std::isfinite(parsed.multi) || !std::isfinite(parsed.pow))
      why = "a value is not a finite number";
    else if (parsed.basePrice < 1.f)
      why = fmt::format("base price {} is below 1", parsed.basePrice);
    else if (parsed.multi < 0.f || parsed.pow < 0.f)
      why = fmt::format("multiplier {} and power {} must not be negative", parsed.multi, parsed.pow);
    ok = why.empty();
  }
  if (!ok) {
    Engine::Log::Errorf("speed upgrade: the price curve {} is unusable ({}); using {} × ({} × level + 1)^{}", text, why,
                        kDefaultBasePrice, kDefaultMulti, kDefaultPow);
    parsed = MOX_DataUpSpeed{kDefaultBasePrice, kDefaultMulti, kDefaultPow};
  }
  // The curve is replaced as a whole, by the parsed values or by the defaults, so a bad text also
  // discards an earlier good curve. The cached prices change only at the next UpdatePriceUpgrade.
  data = parsed;
  basePriceUpdate = data.basePrice;
  k = data.multi;
  p = data.pow;
  return ok;
}

Engine::Routine MOX_UpSpeedPopup::Ie_WaitSpeedData() {
  // Waits until the player's movement has its speed multiplier before handing it the stored level.
  // With no game manager or no player the wait ends at once, so the window still gets its level
  // and prices.
  co_await Engine::WaitUntil{[] {
    MOX_GameManager* gm = MOX_GameManager::Existing();
    return !gm || !gm->playerThirdPersonController || gm->playerThirdPersonController->isGetSpeedMulti;
  }};
  SpeedCur(MOX_SavePref::GetSpeedCur());
  UpdatePriceUpgrade();
}

void MOX_UpSpeedPopup::SpeedCur(int32_t value) {
  speedCur = value;
  // Level 0 shows as 10. The sum is done in 64 bits so that adding 10 cannot overflow near the top
  // of the 32-bit range.
  SetText(speedText, fmt::format("速度: {0}", static_cast<int64_t>(value) + 10));
  MOX_SavePref::SetSpeedCur(value);
  if (MOX_GameManager* gm = MOX_GameManager::Existing())
    if (gm->playerThirdPersonController) gm->playerThirdPersonController->SetSpeedAdd(value);
}

// With the default curve, levels 0, 1 and 2 cost 150, 229 and 310: at level 1, 150 × 1.5^1.05 is
// about 229.6 and is cut to 229.
int64_t MOX_UpSpeedPopup::GetPrice1Up(int32_t startSpeed) const {
  return ToMoney(basePriceUpdate * std::pow(k * static_cast<float>(startSpeed) + 1.f, p));
}

int64_t MOX_UpSpeedPopup::GetPriceMoreUp(int32_t startSpeed, int32_t numUp) const {
  if (numUp <= 0) return 0;
  // Levels past the 32-bit range do not exist: a run that would reach them has no price.
  if (startSpeed > std::numeric_limits<int32_t>::max() - numUp) return std::numeric_limits<int64_t>::max();
  float total = 0.f;
  // Adds the already truncated prices, so three levels from 0 on the default curve cost 150 + 229
  // + 310 = 689.
  for (int32_t i = 0; i < numUp; ++i) total += static_cast<float>(GetPrice1Up(startSpeed + i));
  return ToMoney(total);
}

void MOX_UpSpeedPopup::GetMaxUpdate() {
  countMax = 0;
  totalMax = 0.f;
  const float wallet = static_cast<float>(Wallet());
  // The level never passes the 32-bit range; and once the float total no longer grows by a price
  // (a very rich wallet), the run stops there instead of counting forever.
  while (countMax < std::numeric_limits<int32_t>::max() - speedCur) {
    const float q = static_cast<float>(GetPrice1Up(speedCur + countMax));
    // The price is tested before it is added, so the total stays below the wallet. On the default
    // curve from level 0, a wallet of 380 gives 2 levels for 379; a wallet of 379 gives only 1,
    // for 150.
    if (totalMax + q >= wallet || totalMax + q == totalMax) break;
    totalMax += q;
    ++countMax;
  }
}

void MOX_UpSpeedPopup::UpdatePriceUpgrade() {
  // Must come first: countMax and totalMax decide the colours, the groups and the buy-max price
  // below.
  GetMaxUpdate();
  Show(upGroups[0], true);
  Show(upGroups[1], true);
  priceUp1Cur = GetPrice1Up(speedCur);
  SetText(textMoneyAdd1, MOX_ConstName::NumberToWords(priceUp1Cur));
  priceUp10Cur = GetPriceMoreUp(speedCur, 10);
  SetText(textMoneyAdd10, MOX_ConstName::NumberToWords(priceUp10Cur));
  if (countMax == 0) {
    priceUpMaxCur = 0;
    Show(upGroups[2], false);
    SetColor(textMoneyAdd1, kRed);
    SetColor(textMoneyAdd10, kRed);
    Show(AdUp10Btn, AdOfferShown(*this));
    return;
  }
  Show(upGroups[2], true);
  SetColor(textMoneyAdd1, kWhite);
  priceUpMaxCur = ToMoney(totalMax);
  SetText(textMoneyAddMax, MOX_ConstName::NumberToWords(priceUpMaxCur));
  SetColor(textMoneyAddMax, kWhite);
  SetText(textAddMax, fmt::format("+最大:{0}", countMax));
  const bool tenAffordable = countMax >= 10;
  SetColor(textMoneyAdd10, tenAffordable ? kWhite : kRed);
  // The ad for ten levels is offered only while the affordable run is shorter than ten.
  Show(AdUp10Btn, !tenAffordable && AdOfferShown(*this));
}

void MOX_UpSpeedPopup::OpenPopup(bool block, bool interrupt, std::function<void()> onComplete) {
  UpdatePriceUpgrade();
  MOX_IPopup::OpenPopup(block, interrupt, std::move(onComplete));
  if (MOX_TutorialManager* tut = MOX_TutorialManager::Existing()) tut->CompleteTutIfShowing(kTutorialOpenSpeed);
  StartCoroutine(Ie_HighLightMoney());
}

Engine::Routine MOX_UpSpeedPopup::Ie_HighLightMoney() {
  Engine::Weak<MOX_UpSpeedPopup> self(this);
  // The last condition ends the wait when the popup leaves the queue without being shown;
  // otherwise the coroutine would go on until the popup was shown or destroyed.
  co_await Engine::WaitUntil{[self] {
    const MOX_UpSpeedPopup* s = self.Get();
    return !s || s->isShow || !s->IsInQueue();
  }};
  MOX_UpSpeedPopup* s = self.Get();
  if (!s || !s->isShow || !s->bgBlock) co_return;
  if (MOX_CanvasManager* hud = MOX_CanvasManager::Existing()) hud->HighLightMoneyUI(s->bgBlock->transform());
}

void MOX_UpSpeedPopup::ClosePopup() {
  MOX_IPopup::ClosePopup();
  if (MOX_CanvasManager* hud = MOX_CanvasManager::Existing()) hud->ResetMoneyUIParent();
}

namespace {
void NotEnoughMoney() {
  MOX_UIEvent::ShowNotifyText("钱不够", MOX_TextNotifyType::NotEnoughMoney, MOX_NotifyEffectType::ScaleLoop, 5.f, kRed);
}
}  // namespace

// Call it after the level has changed, since the new prices are computed from speedCur.
void MOX_UpSpeedPopup::Bought() {
  MOX_AudioManagerGame::Play(MOX_ConstName::SFX_LevelUp);
  UpdatePriceUpgrade();
}

void MOX_UpSpeedPopup::ClickAdd1() {
  if (Wallet() < priceUp1Cur) return NotEnoughMoney();
  // The tutorial step is reported only once the wallet check has passed.
  if (MOX_TutorialManager* tut = MOX_TutorialManager::Existing()) tut->CompleteAndNextIfShowing(kTutorialBuyOne);
  MOX_UIEvent::AddMoney(-priceUp1Cur, false);
  SpeedCur(speedCur + 1);
  Bought();
}

void MOX_UpSpeedPopup::ClickAdd10() {
  if (Wallet() < priceUp10Cur) return NotEnoughMoney();
  MOX_UIEvent::AddMoney(-priceUp10Cur, false);
  SpeedCur(speedCur + 10);
  Bought();
}

void MOX_UpSpeedPopup::ClickAddMax() {
  // The run was computed at the last refresh; money spent elsewhere since then must not let it
  // take the wallet below zero.
  if (countMax <= 0) return;
  if (Wallet() < priceUpMaxCur) {
    NotEnoughMoney();
    UpdatePriceUpgrade();
    return;
  }
  MOX_UIEvent::AddMoney(-priceUpMaxCur, false);
  // Uses the countMax that the paid price was computed for; Bought then recomputes both.
  SpeedCur(speedCur + countMax);
  Bought();
}

void MOX_UpSpeedPopup::ClickAdAdd10() {
  Engine::Weak<MOX_UpSpeedPopup> self(this);
  // Runs with the video's result, or at once with false when there is no ad manager, so both
  // failures show the same notice. The popup may be gone by then, hence the weak reference.
  auto done = [self](bool ok) {
    MOX_UpSpeedPopup* s = self.Get();
    if (!s) return;
    if (!ok) {
      if (MOX_CanvasManager* hud = MOX_CanvasManager::Existing()) hud->ShowRwFail();
      return;
    }
    // Kept for the event, which reports the level before the reward: from level 5 the log says 5
    // and the level becomes 15.
    const int32_t before = s->speedCur;
    s->SpeedCur(before + 10);
    s->Bought();
    MOX_AudioManagerGame::ResetIfPresent();
    if (LogEventManager::Ins) LogEventManager::Ins->LogAnalyticsEvent("Add_10_speed_ad", {{"SpeedCur", std::to_string(before)}});
  };
  if (!AdManager::Ins) return done(false);
  AdManager::Ins->ShowRewardedVideo("Add_10_speed", done);
}

// Takes no money; Bought is called for its sound and refresh.
void MOX_UpSpeedPopup::AddSpeedFromOnlineRW(int32_t numAdd) {
  SpeedCur(speedCur + numAdd);
  Bought();
}

glm::vec4 MOX_UpSpeedPopup::GetRectButonRebirth() const {
  // Without the button the result is four zeros.
  if (!Add1SpeedBtn) return glm::vec4(0.f);
  const auto* rt = Add1SpeedBtn->gameObject()->GetComponent<Engine::UI::RectTransform>();
  const Engine::UI::ScreenRect r = Engine::UI::Canvas::ScreenRectOf(rt);
  return {r.min.x, r.min.y, r.max.x, r.max.y};
}

/*
 * Fills one gift tile: the reward's kind is used as an index that selects both picture and frame,
 * and set-up ends with the waiting footer. The footer's sprite and its text are changed by
 * separate calls, so a caller that changes the state must set the text as well.
 */
#include "UI/Item/MOX_OnlineRwItem.h"

#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"
#include "SupportChange/MOX_ConstName.h"

const char* OnlineRWTypeName(MOX_OnlineRWType type) {
  switch (type) {
    case MOX_OnlineRWType::money: return "money";
    case MOX_OnlineRWType::speedUp: return "speedUp";
    case MOX_OnlineRWType::basePut: return "basePut";
    case MOX_OnlineRWType::luckyBlock: return "luckyBlock";
  }
  return "unknown";
}

void MOX_OnlineRwItem::SetupItem(MOX_OnlineRWType kind, int64_t amount) {
  type = kind;
  quantity = amount;
  const auto k = static_cast<size_t>(kind);
  for (size_t i = 0; i < avaterItems.size(); ++i)
    if (avaterItems[i]) avaterItems[i]->SetActive(i == k);
  if (frameImg && k < frameSprites.size()) frameImg->SetSprite(frameSprites[k]);
  if (quantityText) {
    const std::string money = MOX_ConstName::NumberToWords(amount);
    // The first character, the currency sign, is replaced by a plus: "$1K" becomes "+1K". An empty
    // text is passed through because substr(1) on it would throw.
    quantityText->SetText("+" + (money.empty() ? money : money.substr(1)));
  }
  SetFooter(kWaiting);
}

void MOX_OnlineRwItem::SetFooter(Footer state) {
  footer_ = state;
  // The state is the array index, so the Footer values and footerSprites must keep the same order.
  if (footerImg) footerImg->SetSprite(footerSprites[static_cast<size_t>(state)]);
  if (tickIcon) tickIcon->SetActive(state == kClaimed);
}

void MOX_OnlineRwItem::SetFooterText(const std::string& text) {
  if (footerText) footerText->SetText(text);
}

const std::string& MOX_OnlineRwItem::FooterText() const {
  static const std::string kNone;
  return footerText ? footerText->text() : kNone;
}

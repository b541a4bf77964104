#pragma once
// MOX_OnlineRwItem — one tile of the online-time gift chain: a frame and a picture by the reward's
// kind, the quantity ("+1K", "+2"), and a footer that shows the time left, "获取" when the reward
// is ready, or "已获取" with the tick once it has been claimed. Tiles come from the pool
// (MOX_PoolManager::GetItemOnlineRW); the window fills them.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/Object.h"

namespace Engine::UI {
class Image;
class Text;
}  // namespace Engine::UI

/// Kinds of online-time gifts; the names appear in analytics parameters.
enum class MOX_OnlineRWType : int32_t { money = 0, speedUp = 1, basePut = 2, luckyBlock = 3 };

/// "money", "speedUp", "basePut", "luckyBlock" (and "unknown" for anything else).
const char* OnlineRWTypeName(MOX_OnlineRWType type);

class MOX_OnlineRwItem : public Engine::Component {
 public:
  /// Footer states: the sprite index of footerSprites.
  enum Footer : int32_t { kWaiting = 0, kReady = 1, kClaimed = 2 };

  Engine::UI::Image* frameImg = nullptr;              // scene: the tile
  std::vector<std::string> frameSprites;             // scene: one sprite per kind
  std::vector<Engine::GameObject*> avaterItems;      // scene: one picture per kind
  Engine::UI::Text* quantityText = nullptr;          // scene
  Engine::UI::Image* footerImg = nullptr;            // scene
  std::array<std::string, 3> footerSprites{};        // scene: waiting, ready, claimed
  Engine::UI::Text* footerText = nullptr;            // scene
  Engine::GameObject* tickIcon = nullptr;            // scene: the claimed mark
  MOX_OnlineRWType type = MOX_OnlineRWType::money;
  int64_t quantity = 0;

  /// Shows the picture of `kind` (the others hidden), "+" and the quantity's money text without its
  /// "$", the kind's frame, the waiting footer and no tick.
  void SetupItem(MOX_OnlineRWType kind, int64_t amount);
  /// The footer's sprite (kWaiting, kReady, kClaimed); the tick shows exactly when claimed.
  void SetFooter(Footer state);
  void SetFooterText(const std::string& text);
  /// The footer state shown now.
  Footer FooterState() const { return footer_; }
  const std::string& FooterText() const;

 private:
  Footer footer_ = kWaiting;
};

#pragma once
// Engine::Ads::HouseAdScreen — draws the house network's ads on the desktop: a full-screen canvas
// above every other (sortingOrder kSortingOrder) holding
//   - the full-screen card of a rewarded, interstitial or app-open ad: a cover that takes every
//     touch, a panel with the format's title, a countdown line, a close "×" (interactable once the
//     network lets the ad close; a rewarded ad may be closed early and then grants nothing), for a
//     rewarded ad that has played through a "领取奖励" button that closes it and grants, and a
//     "了解更多" button that taps the ad;
//   - the banner and the medium rectangle as boxes in their anchors while the network shows them.
// It reads the network every LateUpdate (after the network was pumped this frame) and tells it
// what the player pressed (UserClose, UserClick). The canvas carries its own EventSystem, switched
// on only while no other EventSystem is enabled (the loading scene has none; the game scene's HUD
// has one, which then serves this canvas too), so a press is never handled twice.
// Desktop only: Install() creates nothing in a headless run.
#include <optional>

#include <glm/glm.hpp>

#include "Engine/Core/Object.h"
#include "Engine/Services/AdNetwork.h"

namespace Engine::UI {
class Button;
class CanvasGroup;
class EventSystem;
class Image;
class RectTransform;
class Text;
}  // namespace Engine::UI

namespace Engine::Ads {

class HouseAdNetwork;

class HouseAdScreen : public Component {
 public:
  /// Sorting order of the ad canvas: above the HUD and every popup.
  static constexpr int kSortingOrder = 1000;
  /// Name of the persistent object Install() creates.
  static constexpr const char* kObjectName = "HouseAdScreen";

  /// Creates the screen on a new persistent object drawing `network` (not owned; it must outlive
  /// the object). Returns nullptr and creates nothing when headless or `network` is null; a second
  /// call returns the screen already installed, pointed at `network`.
  static HouseAdScreen* Install(HouseAdNetwork* network);
  /// The installed screen, or nullptr.
  static HouseAdScreen* Instance() { return instance_; }

  /// The network drawn (nullptr: nothing is shown).
  HouseAdNetwork* network() const { return network_; }
  void SetNetwork(HouseAdNetwork* network);
  /// Reads the network and updates every box and text now (LateUpdate does this each frame).
  void Refresh();

  /// Screen-space anchor point (fractions of the canvas) of a banner / MRec anchor.
  static glm::vec2 AnchorPoint(Anchor a);
  /// Banner height in canvas units for a banner `width` wide (0: the phone banner's width).
  static glm::vec2 BannerSize(float width);
  /// Medium-rectangle size in canvas units.
  static glm::vec2 MRecSize() { return {300.f, 250.f}; }

  // The parts, for tests and screenshots (owned by the scene, alive as long as this component).
  GameObject* card() const { return card_; }
  UI::Text* cardTitle() const { return title_; }
  UI::Text* countdown() const { return countdown_; }
  UI::Button* closeButton() const { return close_; }
  UI::Button* claimButton() const { return claim_; }
  UI::Button* learnMoreButton() const { return learnMore_; }
  GameObject* bannerBox() const { return banner_; }
  GameObject* mrecBox() const { return mrec_; }

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void Build();
  void RefreshCard();
  void RefreshViews();
  void KeepOneEventSystem();
  void OnClose();
  void OnClaim();
  void OnLearnMore();

  static inline HouseAdScreen* instance_ = nullptr;
  HouseAdNetwork* network_ = nullptr;
  UI::EventSystem* events_ = nullptr;
  GameObject* card_ = nullptr;
  UI::CanvasGroup* cardGroup_ = nullptr;
  UI::Text* title_ = nullptr;
  UI::Text* body_ = nullptr;
  UI::Text* countdown_ = nullptr;
  UI::Button* close_ = nullptr;
  UI::Image* closeImage_ = nullptr;
  UI::Button* claim_ = nullptr;
  UI::Button* learnMore_ = nullptr;
  UI::RectTransform* learnMoreRect_ = nullptr;
  GameObject* banner_ = nullptr;
  UI::RectTransform* bannerRect_ = nullptr;
  UI::Image* bannerImage_ = nullptr;
  GameObject* mrec_ = nullptr;
  UI::RectTransform* mrecRect_ = nullptr;
  // What the card's texts say now; empty while no card shows.
  struct CardText {
    Format format;
    bool earned, mayClose;
    int seconds;
    bool operator==(const CardText&) const = default;
  };
  std::optional<CardText> shown_;
};

}  // namespace Engine::Ads

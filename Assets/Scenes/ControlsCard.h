#pragma once
// ControlsCard — the card that tells a new desktop player how to play: mouse, keyboard and touch
// controls, in Chinese and English, over the whole screen (its own canvas, above the HUD and below
// the ads). It appears on the first desktop launch only: a click anywhere on it closes it and
// stores kShownKey in the preference store, and no later launch shows it again. Never made
// headless. The card brings an EventSystem only when none is enabled (the game scene's HUD has one).
#include <string>
#include <vector>

#include "Engine/Core/Object.h"

namespace Engine::UI {
class Text;
}

class ControlsCard : public Engine::Component {
 public:
  /// Preference key (int 1) set once the player has closed the card.
  static constexpr const char* kShownKey = "ControlsShown";
  /// Name of the object the card lives on.
  static constexpr const char* kObjectName = "ControlsCard";
  /// Sorting order of its canvas: above the HUD (0), below the house ads.
  static constexpr int kSortingOrder = 500;

  /// One control: what to do, in Chinese and in English.
  struct Line {
    std::string chinese, english;
  };
  /// The controls listed, in the order shown.
  static const std::vector<Line>& Lines();

  /// Shows the card in the active scene unless the run is headless or the player has closed it
  /// before (kShownKey stored). Returns the card, or nullptr when nothing was made.
  static ControlsCard* ShowOnFirstLaunch();

  /// Closes the card and remembers that it was seen (the store writes it with its next save).
  void Dismiss();
  /// The text listing the controls (owned by the card's object).
  Engine::UI::Text* list() const { return list_; }

 protected:
  void Awake() override;

 private:
  void Build();
  Engine::UI::Text* list_ = nullptr;
  bool dismissed_ = false;
};

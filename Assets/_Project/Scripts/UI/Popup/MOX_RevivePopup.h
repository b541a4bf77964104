#pragma once
// MOX_RevivePopup — the offer to revive in place after a death, paid by a rewarded advertisement
// ("Revive"). The player gives it two answers before opening it: no-thanks (the death goes on) and
// yes (alive again where it died). Yes asks for the advertisement; a failed advertisement counts
// as no-thanks, so the player is never left lying dead.
#include <functional>

#include "Engine/Core/Object.h"

class MOX_RevivePopup : public Engine::Component {
 public:
  static inline const char* kPlacement = "Revive";

  std::function<void()> actionNoThanks;
  std::function<void()> actionRevive;

  /// Shows the offer (its object becomes active).
  void Open(std::function<void()> noThanks, std::function<void()> revive);
  /// The yes button: a rewarded advertisement, then revive (or no-thanks when it fails).
  void OnClickRevive();
  /// The no-thanks button.
  void OnClickNoThanks();
  bool IsOpen() const;

 private:
  void Close();
};

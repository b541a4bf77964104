#pragma once
// The autoplayer (--autoplay): plays the game like a sensible new player, with the same inputs a
// player has (Tools::Fingers: joystick, camera drag, taps on world signs, inventory presses).
//
// Its loop, decided afresh whenever a leg ends:
// 1. Collect: walk over the coin zones of the own base whose coins are worth the walk.
// 2. Place: the best brainrot of the inventory and a free slot on the base → press its entry (it
//    goes into the hand) and walk onto the slot. With the base full and that brainrot better than
//    the weakest placed one, tap the weakest one's pick sign first (it goes into the inventory).
//    With the base full and three or more inventory brainrots no better than its weakest (and
//    none the next rebirth asks for), walk into the sell zone and sell them in its window (sell-all
//    when that is everything listed, else row by row), answering the confirmation with yes.
// 3. Upgrade: when the wallet covers a placed brainrot's upgrade, walk in front of it and tap its
//    sign, swinging the camera round the player until the sign is the first thing its ray meets.
// 4. Steal: pick the head room with the best brainrot the player can bring home alive — the boss
//    of that room is idle and the way out is short enough against the boss's speed — walk in, tap
//    the pick sign and run back over the safe line, away from the chasing boss; then home. With the
//    base full only a brainrot better than the weakest placed one, or one the next rebirth needs.
// 5. Open the next closed head once the wallet covers its price: walk up to its lock and tap the
//    pay sign.
// 6. Gear: when half the wallet buys shoes faster than the ones worn (a quarter: a better hand
//    item), walk into the gear-shop zone and press the card's buy button in the shop's window.
// 7. Speed: when no brainrot worth stealing can be outrun but some would be with a few more speed
//    levels, and the wallet covers the fewest that do, press the HUD's speed button and buy them
//    (ten at a time, then one at a time) in the speed window.
// 8. Spawn circles and the coil gift: an offer worth having (a brainrot that beats the weakest, gear
//    better than the worn one) with time left for its advertisements — stand in the circle and
//    watch them with the house network (the ring asks for the first, taps on the circle's sign for
//    the rest, each once the last has closed and the next is loaded).
//    Lucky-block stands the same way, every five minutes at most: the stand whose rank weights
//    promise more than the weakest placed brainrot's rank, the fewest advertisements first.
// 9. Lucky blocks placed on the base are opened with their sign.
// 10. Rebirth as soon as the wallet and the brainrots it asks for allow: the HUD's rebirth button,
//     then the window's rebirth button. With the money but a brainrot still missing after ten
//     minutes, the window's video button instead. It saves up for a rebirth (and for the next
//     head, and for speed it needs) that two minutes of yield pay, spending on nothing else.
// It never walks into a room whose boss is chasing or awake, and waits outside instead. Caught, it
// answers the revive offer with its no-thanks button. Any other window is read a moment and closed.
//
// A new player plays the tutorial first, as it shows (Tools::TutorialFollower), then the loop above.
//
// Every choice follows from the game's state, so one seed gives one game.
#include <cstdint>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "AutoplayTutorial.h"
#include "Fingers.h"

namespace Engine {
class GameObject;
}
class MOX_IPopup;
class MOX_RebirthController;
class MOX_SellBrainrotController;
class MOX_UpSpeedPopup;
#include "Walker.h"

namespace Tools {

class Autoplayer {
 public:
  enum class Goal { Idle, Collect, Press, Place, Unplace, Upgrade, Steal, Escape, UnlockHead, Shop, Speed, OpenBlock, Circle, Rebirth, Sell };

  /// Decides and pushes the inputs of the next frame; call once after every frame.
  void Tick();

  Goal goal() const { return goal_; }
  /// How often each thing was done (for the log line at the end of a run).
  struct Counts {
    int steals = 0, broughtHome = 0, placed = 0, upgrades = 0, collects = 0, deaths = 0;
    int heads = 0, gear = 0, speedLevels = 0, blocks = 0, circles = 0, coils = 0, rebirths = 0, sold = 0, stands = 0;
  };
  const Counts& counts() const { return counts_; }
  /// One line summing up the run.
  std::string Summary() const;
  /// The tutorial as it was played first.
  const TutorialFollower& tutorial() const { return tutorial_; }

 private:
  struct MOX_BrainrotTarget {
    int32_t room = -1;
    int32_t unit = -1;
    glm::vec3 position{0.f};
  };
  /// What a circle with advertisement offers shows now: a spawn circle (kind 0, its index), the
  /// coil gift (kind 1) or a lucky-block stand (kind 2, its index). `zone` null when it offers nothing.
  struct CircleOffer {
    Engine::GameObject* zone = nullptr;
    Engine::GameObject* sign = nullptr;
    intptr_t token = 0;  // the offer's identity
    int32_t adsWatched = 0, adsNeeded = 0, timeLeft = 0;
    bool busy = false;  // a lucky-block stand is rolling
  };
  static CircleOffer OfferOf(int32_t kind, int32_t index);
  void Decide();
  void Act();
  void SetGoal(Goal g, const glm::vec3& dest);
  /// Presses a HUD button that opens a window (the window itself is handled before Act runs):
  /// gives up after 2 s without a press, resting the goal until `restUntil`, and ends 4 s after
  /// the press (resting too when `restWhenNoWindow`).
  void OpenFromHud(Engine::GameObject* button, double& restUntil, bool restWhenNoWindow, double now);
  /// The brainrot worth stealing from where the player stands: one of `wanted` (ids) first, else
  /// the best yield above `beat`; room -1 when none is safe. `levelsWished` (when given): the
  /// fewest speed levels that would make one more of them safe (0: none would).
  MOX_BrainrotTarget PickSteal(const glm::vec3& at, int64_t beat, const std::vector<int32_t>& wanted,
                               int32_t* levelsWished = nullptr) const;
  /// Walks the stick toward `to` along a navigation-mesh path; true when within `within` metres.
  /// A walk that finds no way drops the goal.
  bool WalkToward(const glm::vec3& to, float within);
  /// The gear index worth buying now with the wallet, or -1.
  int32_t PickGear() const;
  /// The window on screen is handled (a purchase pressed, or its close button); false: not ours.
  bool HandleShop(MOX_IPopup* shown);
  bool HandleSpeed(MOX_UpSpeedPopup* window);
  bool HandleRebirth(MOX_RebirthController* window);
  bool HandleSell(MOX_SellBrainrotController* window);
  /// Where a zone of the level stands (its name looked up once); NaN when there is none.
  glm::vec3 ZonePoint(const char* name);
  /// Walks to `stand`, then turns toward `sign` and taps it; true once the tap is over.
  bool TapSignFrom(const glm::vec3& stand, Engine::GameObject* sign);

  std::map<std::string, std::optional<glm::vec3>> zonePoints_;
  Fingers fingers_;
  TutorialFollower tutorial_;
  Walker walker_;
  Goal goal_ = Goal::Idle;
  Counts counts_;
  glm::vec3 dest_{0.f};
  double goalSince_ = 0;
  int step_ = 0;            // progress within the goal
  double stepSince_ = 0;
  int32_t room_ = -1;
  int32_t unit_ = -1;
  int32_t slot_ = -1;
  int32_t placeIndex_ = -1;
  int32_t levelBefore_ = 0;
  double nextDecideAt_ = 0;
  double lastCollectAt_ = 0;
  double upgradeRestUntil_ = 0;  // no upgrade tries before this game time
  double reviveTapAt_ = 0;       // the next tap on the revive offer's no-thanks button
  bool popupSeen_ = false;       // a window is open in the way
  double popupCloseAt_ = 0;      // the next tap on its close button
  int32_t lock_ = -1;             // the head lock being opened
  int32_t gear_ = -1;             // the gear index being bought
  double headRestUntil_ = 0;      // no head unlock tries before this game time
  double shopRestUntil_ = 0;      // no shop trips before this game time
  double swapRestUntil_ = 0;      // no picking up a placed brainrot before this game time
  double speedRestUntil_ = 0;     // no speed purchases before this game time
  double blockRestUntil_ = 0;     // no lucky-block opening before this game time
  double circleRestUntil_ = 0;    // no spawn-circle visits before this game time
  double rebirthRestUntil_ = 0;   // no rebirth tries before this game time
  double standRestUntil_ = 0;     // no lucky-block stand visits before this game time
  double sellRestUntil_ = 0;      // no sell-zone trips before this game time
  int64_t sellYield_ = 0;         // what the visit sells: brainrots yielding no more than this
  int sellBefore_ = 0;            // how many such the inventory held when the visit began
  double sellAskedAt_ = -1;       // when a sale was pressed whose confirmation has not come up yet
  double coveredSince_ = -1;      // since when the wallet has covered the rebirth (-1: it does not)
  bool rebirthByVideo_ = false;   // the rebirth goes through the window's video button
  int32_t lastStage_ = -1;        // the rebirth stage last seen
  int32_t circleKind_ = 0;        // the circle visited: 0 a spawn circle, 1 the coil gift, 2 a lucky-block stand
  int32_t circle_ = -1;
  intptr_t circleOffer_ = 0;      // the offer it went for (a new one means it was given or replaced)
  int32_t circleAds_ = 0, circleNeed_ = 0;  // its advertisement count as last seen
  int32_t speedTarget_ = 0;       // the speed level the visit buys up to
  int32_t speedPressedAt_ = -1;   // the level at the last press in the speed window
  double popupPressAt_ = 0;       // the next press in a window we use
  bool wasAlive_ = true;
  bool wasCarrying_ = false;
};

}  // namespace Tools

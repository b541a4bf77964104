#pragma once
// MOX_LeaderBoard — the board in the world that lists a made-up top ten: opponents with names drawn
// from `namesLeaderBoard` and scores above the player's money, and the player as "You".
//
// SetUpLeaderBoardData(money) draws the rows from the game's one random source: rank r (1 to
// topCount − 1) gets a name not used yet and the score money + a uniform draw in
// [money × b, money × 2b] with b = topCount − r + 1; the player is last with the money itself.
// UpdateLeaderBoard(add) grows the player's score (the other rows stay), sorts highest first
// (equal scores keep their order), renumbers the ranks and draws the rows. In the game the board
// is set up at its first frame with the stored money, and every money gain of the wallet's
// AddMoney event is added to the player's score; spending does not lower it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "Engine/Core/Object.h"
#include "Engine/Core/Registry.h"
#include "Event/MOX_UIEvent.h"
#include "Event/RZEventListener.h"

namespace Engine::UI {
class WorldText;
class SpriteRenderer;
}  // namespace Engine::UI

/// A picture of a row: a sprite by name and its tint.
struct MOX_LeaderBoardAvatar {
  std::string sprite = "disc";
  glm::vec4 tint{1.f};
  bool operator==(const MOX_LeaderBoardAvatar&) const = default;
};

struct MOX_LeaderBoardData {
  int32_t rank = 0;
  std::string playerName;
  MOX_LeaderBoardAvatar avatar;
  int64_t score = 0;
};

class MOX_LeaderBoard : public Engine::Component, public RZEventListener<MOX_UIEvent> {
 public:
  /// The player's row's name.
  static constexpr const char* kPlayerName = "You";
  /// Name colours: the player's rank, every other rank; the score colour.
  static constexpr glm::vec4 kPlayerColor{1.f, 0.92156863f, 0.015686275f, 1.f};
  static constexpr glm::vec4 kOtherColor{1.f, 0.f, 0.f, 1.f};
  static constexpr glm::vec4 kScoreColor{0.f, 1.f, 0.f, 1.f};

  // ---- fields, in declaration order --------------------------------------------------------------
  std::vector<std::shared_ptr<MOX_LeaderBoardData>> data;  // the rows, best first once updated
  std::vector<MOX_LeaderBoardAvatar> avatarsLeaderboard;    // scene: index 0 is the player's
  std::vector<std::string> namesLeaderBoard;                // scene: same indexing
  std::vector<Engine::UI::WorldText*> ranks;                // scene: one per row
  std::vector<Engine::UI::SpriteRenderer*> avatars;         // scene: one per row
  std::vector<Engine::UI::WorldText*> names;                // scene: one per row
  std::vector<Engine::UI::WorldText*> scores;               // scene: one per row
  std::shared_ptr<MOX_LeaderBoardData> dataPlayer;          // the player's row
  int32_t topCount = 10;
  int64_t rangeUpTop = 10000;
  std::vector<int32_t> idxChoose;  // name indices not used yet
  int32_t rankPlayer = 10;

  /// Fills the board for a player with `playerMoney` and draws it. A negative amount counts as 0.
  /// With fewer opponents (names and avatars past index 0) than rows, the board lists one row per
  /// opponent and the player's, after an error line.
  void SetUpLeaderBoardData(int64_t playerMoney);
  /// Adds `addScore` to the player's score (held at the 64-bit edge), sorts, renumbers, draws.
  void UpdateLeaderBoard(int64_t addScore);
  /// Writes the first topCount rows into the row labels and avatars; rows without data are blank.
  void SetLeaderboardVisuals();

  void OnRZEvent(const MOX_UIEvent& e) override;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  bool listening_ = false;
  Engine::Registry<MOX_LeaderBoard>::Entry listed_{this, Engine::Listing::Attached};  // the dump finds it without a walk
};

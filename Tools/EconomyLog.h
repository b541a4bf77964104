#pragma once
// The economy log (--economy-log FILE): one CSV row per simulated minute of the running game —
// wallet, the base's yield per second, rebirth stage, bought speed level, brainrots owned, which
// heads are open and which ranks the player has owned so far (columns: Tools/EconomyReport.h).
// Row m is written in the first frame at or after m minutes of game time; every row is flushed,
// so a run that is cut short leaves its rows. Ranks are looked at once a game second.
#include <cstdint>
#include <fstream>
#include <string>

#include "EconomyReport.h"

namespace Tools {

class EconomyLog {
 public:
  /// Creates FILE and writes the header. False with the reason.
  bool Open(const std::string& file, uint64_t seed, std::string& why);
  bool IsOpen() const { return out_.is_open(); }
  /// Call once after every frame.
  void Tick();
  /// The row of the game as it stands now, for minute `minute`.
  Economy::Row Sample(int32_t minute);
  /// False once a row could not be written (the reason in `why`).
  bool Good(std::string& why) const;

 private:
  void LookAtRanks();
  std::ofstream out_;
  std::string file_;
  uint64_t seed_ = 0;
  int32_t nextMinute_ = 0;
  double nextRankLook_ = 0;
  bool ranksSeen_[Economy::kRanks] = {};
  bool failed_ = false;
};

}  // namespace Tools

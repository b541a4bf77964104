#pragma once
// MOX_GameController — the game scene's rank tables and frame pacing. At creation it publishes
// itself in Ins; on its first frame it fills the productivity thresholds (GetDataRank), switches
// vertical sync off, sets the target frame rate to 61 and records the play start time
// (MOX_SavePref::SetTimePlay).
//
// A brainrot's rank is derived from its base productivity: with thresholds t[0..n-1], the rank is
// the first i whose next threshold t[i + 1] the product is below, and 6 past the end of the list
// (t[0] is never compared; every product below t[1], negatives included, is rank 0).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "Engine/Core/Object.h"

class MOX_GameController : public Engine::Component {
 public:
  /// The live instance (set at creation, cleared when it is destroyed).
  static MOX_GameController* Ins;

  /// Thresholds used when the remote configuration has not answered.
  static constexpr const char* kDefaultRankText = "0|20|100|600|3600|10000|500000|2000000";
  /// Names and colours exist for ranks 0..6, so a threshold list may hold at most 8 entries.
  static constexpr size_t kMaxRankThresholds = 8;

  /// Productivity thresholds, filled once at start.
  std::vector<int64_t> listRank;
  /// Rank names by rank index 0..6.
  std::array<std::string, 7> listRankName = {"Common", "Uncommon", "Rare", "Epic", "Lengendary", "Mythic", "Secret"};
  /// Rank colours by rank index 0..6 (RGBA 0..1); the scene may replace them.
  std::array<glm::vec4, 7> collorRank = {
      glm::vec4{0.85f, 0.85f, 0.85f, 1.f},  // Common: light grey
      glm::vec4{0.30f, 0.85f, 0.30f, 1.f},  // Uncommon: green
      glm::vec4{0.25f, 0.55f, 1.00f, 1.f},  // Rare: blue
      glm::vec4{0.70f, 0.30f, 1.00f, 1.f},  // Epic: purple
      glm::vec4{1.00f, 0.65f, 0.10f, 1.f},  // Lengendary: orange
      glm::vec4{1.00f, 0.20f, 0.25f, 1.f},  // Mythic: red
      glm::vec4{1.00f, 0.35f, 0.85f, 1.f},  // Secret: pink
  };

  /// Appends the thresholds to listRank (the list is not cleared): remote-configuration entry 7
  /// when the configuration has finished fetching, else kDefaultRankText. Pieces are split at
  /// "|", empty pieces skipped, each parsed as a signed 64-bit integer. An entry-7 text with a
  /// piece that does not parse, with no piece at all, or with more than kMaxRankThresholds
  /// pieces is a configuration error: an error line, and the default thresholds are used.
  void GetDataRank();

  /// Rank index of a base productivity.
  void GetIndexRank(int64_t product, int32_t& indexRank) const;
  /// Same, also the rank's name and colour.
  void GetIndexRank(int64_t product, std::string& name, glm::vec4& color, int32_t& indexRank) const;
  /// Same, without the index.
  void GetIndexRank(int64_t product, std::string& name, glm::vec4& color) const;
  /// Rank index of a base productivity, as a value.
  int32_t GetIndexRank(int64_t product) const;
  /// Name and colour of rank idxRank; any value outside 0..6 gives those of rank 0.
  void GetRank(int32_t idxRank, std::string& nameRank, glm::vec4& colorRank) const;
  /// collorRank[rankidx]; outside 0..6 an error line and the colour of rank 0.
  glm::vec4 GetColorRank(int32_t rankidx) const;

  /// The rank walk over any threshold list (see the header comment).
  static int32_t IndexRankOf(const std::vector<int64_t>& thresholds, int64_t product);
  /// Parses a threshold text strictly (see GetDataRank); false with a reason in `error`.
  static bool ParseRankText(const std::string& text, std::vector<int64_t>& out, std::string& error);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

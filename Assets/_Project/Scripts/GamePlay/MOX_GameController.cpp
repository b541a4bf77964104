/*
 * Turns a productivity number into a rank index, name and colour. Start fills listRank from the
 * remote text or the built-in one; the lookups by productivity then walk that list through
 * IndexRankOf, and the richer overloads index the name and colour tables with the result. Until
 * Start has run the list is empty, and an empty list answers rank 6.
 */
#include "GamePlay/MOX_GameController.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/Loop.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"
#include "SupportChange/MOX_NumberText.h"
#include "SupportChange/MOX_SavePref.h"

MOX_GameController* MOX_GameController::Ins = nullptr;

void MOX_GameController::Awake() { Ins = this; }

void MOX_GameController::OnDestroy() {
  if (Ins == this) Ins = nullptr;
}

void MOX_GameController::Start() {
  GetDataRank();
  Engine::Application::SetVSyncCount(0);
  Engine::Application::SetTargetFrameRate(61);
  MOX_SavePref::SetTimePlay();
}

// Works on a local list and moves it to `out` only at the end, so a refused text leaves the
// caller's list as it was. "0||20" gives {0, 20}; "0|x" is refused.
bool MOX_GameController::ParseRankText(const std::string& text, std::vector<int64_t>& out, std::string& error) {
  std::vector<int64_t> parsed;
  for (std::string_view piece : MOX_NumberText::Split(text, '|')) {
    if (piece.empty()) continue;
    int64_t value = 0;
    if (!MOX_NumberText::TryParseInt64(piece, value)) {
      error = "piece \"" + std::string(piece) + "\" is not a 64-bit integer";
      return false;
    }
    parsed.push_back(value);
  }
  if (parsed.empty()) {
    error = "it holds no threshold";
    return false;
  }
  // The walk can answer at most n - 2 before running off the end: 8 thresholds reach index 6, the
  // last name, while 9 could reach 7.
  if (parsed.size() > kMaxRankThresholds) {
    error = "it holds " + std::to_string(parsed.size()) + " thresholds; at most " +
            std::to_string(kMaxRankThresholds) + " have a rank name";
    return false;
  }
  out = std::move(parsed);
  return true;
}

void MOX_GameController::GetDataRank() {
  std::vector<int64_t> thresholds;
  std::string error;
  RemoteConfigManager* rc = RemoteConfigManager::Ins;
  // A fetch that has not completed is no error: the list stays empty and the default text is used
  // without a log line.
  if (rc && rc->IsFetchComplete()) {
    if (rc->RemoteData.size() <= 7) {
      Engine::Log::Errorf("MOX_GameController: remote configuration has no entry 7 ({} entries); default ranks used",
                          rc->RemoteData.size());
    } else if (!ParseRankText(rc->RemoteData[7].Data, thresholds, error)) {
      Engine::Log::Errorf("MOX_GameController: remote-configuration entry 7 \"{}\" is not a rank table: {}; "
                          "default ranks used",
                          RemoteConfigManager::ShownText(rc->RemoteData[7].Data),
                          RemoteConfigManager::ShownText(error, 120));
      thresholds.clear();
    }
  }
  if (thresholds.empty()) ParseRankText(kDefaultRankText, thresholds, error);
  listRank.insert(listRank.end(), thresholds.begin(), thresholds.end());
}

// Expects ascending thresholds, since it stops at the first larger one. With the default list, 20
// is not below 20 but is below 100, so it gets rank 1; 600000 passes 500000 and stops below
// 2000000 at rank 6; 2000000 runs off the end and also gets 6.
int32_t MOX_GameController::IndexRankOf(const std::vector<int64_t>& thresholds, int64_t product) {
  const size_t n = thresholds.size();
  for (size_t i = 0;; ++i) {
    size_t j = i + 1;
    if (j >= n) return 6;
    if (product < thresholds[j]) return static_cast<int32_t>(i);
  }
}

int32_t MOX_GameController::GetIndexRank(int64_t product) const { return IndexRankOf(listRank, product); }

void MOX_GameController::GetIndexRank(int64_t product, int32_t& indexRank) const {
  indexRank = IndexRankOf(listRank, product);
}

void MOX_GameController::GetIndexRank(int64_t product, std::string& name, glm::vec4& color,
                                      int32_t& indexRank) const {
  indexRank = IndexRankOf(listRank, product);
  if (indexRank < 0 || indexRank > 6) {
    // Only a threshold list longer than the name table gets here; GetDataRank refuses those.
    Engine::Log::Errorf("MOX_GameController: rank {} has no name; using rank 0", indexRank);
    name = listRankName[0];
    color = collorRank[0];
    return;
  }
  name = listRankName[static_cast<size_t>(indexRank)];
  color = collorRank[static_cast<size_t>(indexRank)];
}

void MOX_GameController::GetIndexRank(int64_t product, std::string& name, glm::vec4& color) const {
  int32_t ignored = 0;
  GetIndexRank(product, name, color, ignored);
}

void MOX_GameController::GetRank(int32_t idxRank, std::string& nameRank, glm::vec4& colorRank) const {
  size_t i = (idxRank >= 0 && idxRank <= 6) ? static_cast<size_t>(idxRank) : 0;
  nameRank = listRankName[i];
  colorRank = collorRank[i];
}

glm::vec4 MOX_GameController::GetColorRank(int32_t rankidx) const {
  if (rankidx < 0 || rankidx > 6) {
    Engine::Log::Errorf("MOX_GameController: GetColorRank({}) is outside ranks 0..6; using rank 0", rankidx);
    return collorRank[0];
  }
  return collorRank[static_cast<size_t>(rankidx)];
}

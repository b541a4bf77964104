/*
 * Fills a leaderboard with invented opponents around the player's real money and keeps it sorted
 * as money comes in. Set-up draws the opponents and appends the player's row; each gain event then
 * raises that row's score, re-sorts the rows and redraws them. The player's row is held both in
 * `data` and in dataPlayer, which is how it is found again after a sort.
 */
#include "GamePlay/MOX_LeaderBoard.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/UI/SpriteRenderer.h"
#include "Engine/UI/WorldText.h"
#include "Event/EventRegister.h"
#include "SupportChange/MOX_ConstName.h"
#include "SupportChange/MOX_SavePref.h"

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// A sum can only overflow when both terms have the same sign, so the sign of b alone tells which
// edge was passed.
int64_t AddHeld(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? kMax : std::numeric_limits<int64_t>::min();
  return sum;
}

// A real amount truncated to a 64-bit integer, held at the top edge.
int64_t Truncate(long double v) {
  // The negated test also sends a NaN to the edge, and it must come before the cast: converting an
  // out-of-range real to an integer is undefined.
  if (!(v < static_cast<long double>(kMax))) return kMax;
  return v <= 0 ? 0 : static_cast<int64_t>(v);
}

}  // namespace

void MOX_LeaderBoard::Start() {
  EventRegister::RZEventStartListening<MOX_UIEvent>(this);
  listening_ = true;
  SetUpLeaderBoardData(MOX_SavePref::GetMoney());
  // The random ranges of neighbouring rows overlap, so the drawn order need not be the score
  // order; adding 0 sorts without changing a score.
  UpdateLeaderBoard(0);  // the board opens in order, best first
}

void MOX_LeaderBoard::OnDestroy() {
  if (listening_) EventRegister::RZEventStopListening<MOX_UIEvent>(this);
  listening_ = false;
}

void MOX_LeaderBoard::OnRZEvent(const MOX_UIEvent& e) {
  if (e.EventType != MOX_UIEventType::AddMoney || e.E_MoneyAdd <= 0 || !dataPlayer) return;
  UpdateLeaderBoard(e.E_MoneyAdd);
}

void MOX_LeaderBoard::SetUpLeaderBoardData(int64_t playerMoney) {
  playerMoney = std::max<int64_t>(playerMoney, 0);
  rangeUpTop = playerMoney;
  idxChoose.clear();
  // Index 0 is the player's, and an opponent needs both a name and an avatar, so the shorter list
  // sets the limit.
  const size_t pictures = std::min(avatarsLeaderboard.size(), namesLeaderBoard.size());
  for (size_t i = 1; i < pictures; ++i) idxChoose.push_back(static_cast<int32_t>(i));
  data.clear();
  if (topCount < 1) {
    Engine::Log::Errorf("leaderboard: {} rows refused; 1 row", topCount);
    topCount = 1;
  }
  // Lowering topCount here keeps the draw below from running out of indices: 4 opponents for 10
  // rows make it 5.
  if (static_cast<size_t>(topCount - 1) > idxChoose.size()) {
    Engine::Log::Errorf("leaderboard: {} opponents for {} rows; {} rows", idxChoose.size(), topCount,
                        idxChoose.size() + 1);
    topCount = static_cast<int32_t>(idxChoose.size()) + 1;
  }
  for (int32_t r = 1; r <= topCount - 1; ++r) {
    const int32_t pick = Engine::Random::Index(static_cast<int32_t>(idxChoose.size()));
    const int32_t k = idxChoose[static_cast<size_t>(pick)];
    idxChoose.erase(idxChoose.begin() + pick);
    // With 10 rows and 1000 money, rank 1 has b = 10 and scores 11000 to 21000; rank 9 has b = 2
    // and scores 3000 to 5000.
    const long double b = topCount - r + 1;
    const long double low = static_cast<long double>(rangeUpTop) * b;
    const long double draw = low + static_cast<long double>(Engine::Random::Value()) * low;  // up to 2b × range
    auto row = std::make_shared<MOX_LeaderBoardData>();
    row->rank = r;
    row->playerName = namesLeaderBoard[static_cast<size_t>(k)];
    row->avatar = avatarsLeaderboard[static_cast<size_t>(k)];
    row->score = AddHeld(playerMoney, Truncate(draw));
    data.push_back(std::move(row));
  }
  dataPlayer = std::make_shared<MOX_LeaderBoardData>();
  dataPlayer->rank = topCount;
  dataPlayer->playerName = kPlayerName;
  if (!avatarsLeaderboard.empty()) dataPlayer->avatar = avatarsLeaderboard[0];
  dataPlayer->score = playerMoney;
  data.push_back(dataPlayer);
  rankPlayer = topCount;
  SetLeaderboardVisuals();
}

void MOX_LeaderBoard::UpdateLeaderBoard(int64_t addScore) {
  if (!dataPlayer) return;
  dataPlayer->score = AddHeld(dataPlayer->score, addScore);
  // Stability matters on ties: with no money every score is 0, and the player, appended last,
  // stays last.
  std::stable_sort(data.begin(), data.end(), [](const auto& a, const auto& b) { return a->score > b->score; });
  for (size_t i = 0; i < data.size(); ++i) {
    data[i]->rank = static_cast<int32_t>(i) + 1;
    if (data[i] == dataPlayer) rankPlayer = data[i]->rank;
  }
  SetLeaderboardVisuals();
}

void MOX_LeaderBoard::SetLeaderboardVisuals() {
  for (size_t i = 0; i < static_cast<size_t>(std::max(topCount, 0)); ++i) {
    const MOX_LeaderBoardData* row = i < data.size() ? data[i].get() : nullptr;
    if (i < ranks.size() && ranks[i]) ranks[i]->SetText(row ? fmt::format("{}.", row->rank) : "");
    if (i < avatars.size() && avatars[i]) {
      avatars[i]->SetSprite(row ? row->avatar.sprite : "");
      avatars[i]->SetColor(row ? row->avatar.tint : glm::vec4(0.f));
    }
    if (i < names.size() && names[i]) {
      names[i]->SetText(row ? row->playerName : "");
      names[i]->SetColor(row && row->rank == rankPlayer ? kPlayerColor : kOtherColor);
    }
    if (i < scores.size() && scores[i]) {
      scores[i]->SetText(row ? MOX_ConstName::NumberToWords(row->score) : "");
      scores[i]->SetColor(kScoreColor);
    }
  }
}

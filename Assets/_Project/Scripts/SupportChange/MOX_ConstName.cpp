/*
 * Stateless helpers that turn ids, amounts and durations into display text and read the local
 * clock as one number.
 */
#include "SupportChange/MOX_ConstName.h"

#include <fmt/format.h>

#include "Engine/Core/Clock.h"

std::string MOX_ConstName::GetNameSkin(int32_t idSkin) {
  if (idSkin >= 0 && static_cast<size_t>(idSkin) < skinName.size()) return skinName[static_cast<size_t>(idSkin)];
  return std::to_string(idSkin);
}

// Drops back at New Year, so a difference taken across it is negative. The largest value, in a
// leap year, is about 31.7 million and fits int32_t.
int32_t MOX_ConstName::GetTimeCur() {
  Engine::Clock::LocalTime now = Engine::Clock::NowLocal();
  return now.dayOfYear * 86400 + now.hour * 3600 + now.minute * 60 + now.second;
}

std::string MOX_ConstName::NumberToWords(int64_t number) {
  if (number <= 0) return "$0";
  struct Scale {
    int64_t value;
    const char* suffix;
  };
  static constexpr Scale kScales[] = {
      {1000000000000000000LL, "Qi"}, {1000000000000000LL, "Qa"}, {1000000000000LL, "T"},
      {1000000000LL, "B"},           {1000000LL, "M"},           {1000LL, "K"},
  };
  // Largest scale first, so the first one not above the number is the right one.
  for (const Scale& scale : kScales) {
    if (number < scale.value) continue;
    int64_t whole = number / scale.value;
    // 12345 leaves 345, and 345 / 100 gives digit 3: "$12,3K". Dividing the scale by ten avoids
    // multiplying the remainder, which could overflow at Qi.
    int64_t digit = (number % scale.value) / (scale.value / 10);
    if (digit == 0) return fmt::format("${0}{1}", whole, scale.suffix);
    return fmt::format("${0},{1}{2}", whole, digit, scale.suffix);
  }
  return fmt::format("${0}", number);
}

std::string MOX_ConstName::ChangeIntToTime(int32_t time, bool isFormatMiniteAndSecond) {
  if (time <= 0) return "0";
  if (!isFormatMiniteAndSecond) return fmt::format("{0}s", time);
  int32_t hours = time / 3600;
  int32_t minutes = (time % 3600) / 60;
  int32_t seconds = time % 60;
  if (hours == 0) return fmt::format("{0:02}:{1:02}", minutes, seconds);
  return fmt::format("{0:02}:{1:02}:{2:02}", hours, minutes, seconds);
}

#pragma once
// MOX_NumberText — the decimal texts the save store and the rank table keep: strict parsing of
// signed 32/64-bit integers and splitting of "|"-joined lists. Nothing here logs; callers decide
// what a text that does not parse means for them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class MOX_NumberText {
 public:
  /// Parses a signed decimal integer that fits 32 bits. Blanks around the digits and one leading
  /// '+' or '-' are accepted; anything else (empty text, letters, a fraction, overflow) is false
  /// and leaves `out` alone.
  static bool TryParseInt32(std::string_view text, int32_t& out);
  /// Same for 64 bits.
  static bool TryParseInt64(std::string_view text, int64_t& out);

  /// Splits `text` at every `sep`; empty pieces are kept ("" gives one empty piece, "3||5" three).
  static std::vector<std::string_view> Split(std::string_view text, char sep = '|');

  /// Joins the decimal texts of `values` with "|" (an empty list gives the empty text).
  static std::string JoinInts(const std::vector<int32_t>& values);
};

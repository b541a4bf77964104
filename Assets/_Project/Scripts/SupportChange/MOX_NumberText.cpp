/*
 * Strict decimal parsing plus splitting and joining of text lists. Both parsers share one
 * template, which reports failure by returning false and leaves the output untouched.
 */
#include "SupportChange/MOX_NumberText.h"
#include "Engine/Core/Text.h"

#include <charconv>

namespace {

using Engine::Text::Trim;

template <class T>
bool ParseSigned(std::string_view text, T& out) {
  std::string_view s = Trim(text);
  // std::from_chars takes no leading plus, so it is removed here. The second sign check stops
  // "+-5" from being read as -5.
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) return false;
  }
  if (s.empty()) return false;
  T value{};
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, 10);
  // Rejects overflow and trailing characters such as "12a".
  if (ec != std::errc() || end != s.data() + s.size()) return false;
  out = value;
  return true;
}

}  // namespace

bool MOX_NumberText::TryParseInt32(std::string_view text, int32_t& out) { return ParseSigned(text, out); }

bool MOX_NumberText::TryParseInt64(std::string_view text, int64_t& out) { return ParseSigned(text, out); }

// Pieces are views into `text`, which must outlive them. Empty pieces are kept: "1||2" gives
// three, and empty text gives one.
std::vector<std::string_view> MOX_NumberText::Split(std::string_view text, char sep) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  while (true) {
    size_t at = text.find(sep, start);
    if (at == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

std::string MOX_NumberText::JoinInts(const std::vector<int32_t>& values) {
  std::string text;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) text += '|';
    text += std::to_string(values[i]);
  }
  return text;
}

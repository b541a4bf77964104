#pragma once
// Small text helpers shared by the parsers of configuration texts and stored values.
#include <cctype>
#include <string>
#include <string_view>

namespace Engine::Text {

/// `s` without leading and trailing white space.
inline std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

/// `s` made safe for one line of a message: control characters become escapes (\n, \r, \t,
/// \xNN) and a backslash is doubled; every other byte, UTF-8 included, stays as it is.
inline std::string Printable(std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (u < 0x20 || u == 0x7f) (out += "\\x") += std::string{kHex[u >> 4], kHex[u & 15]};
    else out += c;
  }
  return out;
}

}  // namespace Engine::Text

#pragma once
// Engine::UI::RichText — splits a text with markup into styled runs for the renderer.
//
// Tags (names case-insensitive, may nest in any order):
//   <b>..</b>  <i>..</i>  <size=N>..</size> (N a positive integer, pixels)
//   <color=#RRGGBB>..</color>  <color=#RRGGBBAA>..</color>  (hex digits, either case)
// A tag that does not parse, an opening tag that is never closed, and a closing tag with no
// open tag of its kind are shown as plain text. Text is UTF-8 and passes through byte for byte.
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace Engine::UI {

struct TextRun {
  std::string text;
  int size = 14;
  glm::vec4 color{1.f, 1.f, 1.f, 1.f};
  bool bold = false;
  bool italic = false;
  bool operator==(const TextRun&) const = default;
};

namespace RichText {
/// Runs of `text` in order; neighbours of equal style are merged, empty runs dropped.
/// Untagged text takes `baseSize` and `baseColor`.
std::vector<TextRun> Parse(std::string_view text, int baseSize, const glm::vec4& baseColor);
/// The visible characters only (tags removed), as the renderer would lay them out.
std::string StripTags(std::string_view text);
/// Parses "#RRGGBB" or "#RRGGBBAA"; false (and `out` untouched) when malformed.
bool ParseHexColor(std::string_view text, glm::vec4& out);
}  // namespace RichText

}  // namespace Engine::UI

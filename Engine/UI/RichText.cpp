/*
 * Turns marked-up text into styled runs in three passes: cut the input into text and tag tokens,
 * pair the tags, then walk the tokens while tracking the current style. Because pairing comes
 * first, the walk meets only matched tags and can pop its stacks without checking for empty.
 * Tokens hold views into the caller's text, which must stay alive during the parse, while the
 * finished runs own copies.
 */
#include "Engine/UI/RichText.h"

#include <cctype>
#include <charconv>
#include <optional>

namespace Engine::UI::RichText {
namespace {

enum class Kind { Bold, Italic, Size, Color };
// Must equal the number of Kind values, since Match indexes its array of stacks by Kind.
constexpr int kKinds = 4;

struct Token {
  enum class Type { Text, Open, Close } type = Type::Text;
  Kind kind = Kind::Bold;
  std::string_view raw;  // the text, or the whole tag when shown as plain text
  int size = 0;
  glm::vec4 color{};
  bool matched = false;
};

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts matter: std::tolower is undefined for negative values, which UTF-8 bytes give where
  // char is signed.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

std::string_view Unquote(std::string_view v) {
  // Two characters are required so that a lone quote does not count as both the opening and the
  // closing one.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads the inside of "<...>" as a tag; nullopt when it is not one we know.
std::optional<Token> ReadTag(std::string_view inner) {
  Token t;
  if (!inner.empty() && inner.front() == '/') {
    std::string_view n = inner.substr(1);
    t.type = Token::Type::Close;
    if (EqualsNoCase(n, "b")) t.kind = Kind::Bold;
    else if (EqualsNoCase(n, "i")) t.kind = Kind::Italic;
    else if (EqualsNoCase(n, "size")) t.kind = Kind::Size;
    else if (EqualsNoCase(n, "color")) t.kind = Kind::Color;
    else return std::nullopt;
    return t;
  }
  t.type = Token::Type::Open;
  if (EqualsNoCase(inner, "b")) {
    t.kind = Kind::Bold;
    return t;
  }
  if (EqualsNoCase(inner, "i")) {
    t.kind = Kind::Italic;
    return t;
  }
  if (StartsWithNoCase(inner, "size=")) {
    std::string_view v = Unquote(inner.substr(5));
    int n = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    // from_chars stops at the first non-digit, so the end check rejects "12px"; a number too big
    // for int sets ec.
    if (v.empty() || ec != std::errc() || end != v.data() + v.size() || n < 1) return std::nullopt;
    t.kind = Kind::Size;
    t.size = n;
    return t;
  }
  if (StartsWithNoCase(inner, "color=")) {
    if (!ParseHexColor(Unquote(inner.substr(6)), t.color)) return std::nullopt;
    t.kind = Kind::Color;
    return t;
  }
  return std::nullopt;
}

std::vector<Token> Tokenize(std::string_view s) {
  std::vector<Token> out;
  size_t textStart = 0, i = 0;
  auto flushText = [&](size_t end) {
    if (end > textStart) out.push_back(Token{Token::Type::Text, Kind::Bold, s.substr(textStart, end - textStart)});
  };
  while (i < s.size()) {
    if (s[i] != '<') {
      ++i;
      continue;
    }
    size_t close = s.find('>', i + 1);
    size_t nextOpen = s.find('<', i + 1);
    // Another '<' before the '>' means this one starts no tag: in "a < b <i>" the first '<' stays
    // text and the second is tried on its own.
    if (close != std::string_view::npos && (nextOpen == std::string_view::npos || close < nextOpen)) {
      if (auto tag = ReadTag(s.substr(i + 1, close - i - 1))) {
        flushText(i);
        tag->raw = s.substr(i, close - i + 1);
        out.push_back(*tag);
        i = close + 1;
        textStart = i;
        continue;
      }
    }
    // textStart is left alone, so this character goes out with the surrounding text.
    ++i;  // not a tag: the '<' is plain text
  }
  flushText(s.size());
  return out;
}

// Pairs every closing tag with the innermost open tag of its kind; the rest become plain text.
void Match(std::vector<Token>& tokens) {
  // A separate stack for each kind lets kinds overlap: in the order b, i, /b, /i both pairs match.
  std::vector<size_t> open[kKinds];
  for (size_t i = 0; i < tokens.size(); ++i) {
    Token& t = tokens[i];
    auto& stack = open[static_cast<int>(t.kind)];
    if (t.type == Token::Type::Open) {
      stack.push_back(i);
    } else if (t.type == Token::Type::Close && !stack.empty()) {
      tokens[stack.back()].matched = true;
      t.matched = true;
      stack.pop_back();
    }
  }
  // raw still holds the whole tag, so an unpaired one is shown exactly as typed.
  for (Token& t : tokens)
    if (t.type != Token::Type::Text && !t.matched) t.type = Token::Type::Text;
}

}  // namespace

bool ParseHexColor(std::string_view text, glm::vec4& out) {
  if (text.size() != 7 && text.size() != 9) return false;
  if (text[0] != '#') return false;
  float ch[4] = {1.f, 1.f, 1.f, 1.f};
  // Seven characters give k = 0..2 and leave alpha at 1; nine also fill k = 3. "#FF8000" becomes
  // 1, 128/255 (about 0.502), 0, 1.
  for (size_t k = 0; k * 2 + 1 < text.size(); ++k) {
    int hi = HexDigit(text[1 + 2 * k]), lo = HexDigit(text[2 + 2 * k]);
    if (hi < 0 || lo < 0) return false;
    ch[k] = static_cast<float>(hi * 16 + lo) / 255.f;
  }
  out = {ch[0], ch[1], ch[2], ch[3]};
  return true;
}

std::vector<TextRun> Parse(std::string_view text, int baseSize, const glm::vec4& baseColor) {
  std::vector<Token> tokens = Tokenize(text);
  Match(tokens);
  int bold = 0, italic = 0;
  std::vector<int> sizes;
  std::vector<glm::vec4> colors;
  std::vector<TextRun> runs;
  for (const Token& t : tokens) {
    if (t.type == Token::Type::Text) {
      TextRun style{std::string(), sizes.empty() ? baseSize : sizes.back(),
                    colors.empty() ? baseColor : colors.back(), bold > 0, italic > 0};
      // An unpaired tag is a text token of its own, so merging here joins it with the words around
      // it.
      if (!runs.empty() && runs.back().size == style.size && runs.back().color == style.color &&
          runs.back().bold == style.bold && runs.back().italic == style.italic) {
        runs.back().text.append(t.raw);
      } else {
        style.text.assign(t.raw);
        runs.push_back(std::move(style));
      }
      continue;
    }
    const bool opening = t.type == Token::Type::Open;
    switch (t.kind) {
      // A count, not a flag: with bold nested in bold, the inner close leaves 1 and the text stays
      // bold.
      case Kind::Bold: bold += opening ? 1 : -1; break;
      case Kind::Italic: italic += opening ? 1 : -1; break;
      case Kind::Size:
        // The pop brings back the enclosing size: with base 14, size 30 nested inside size 20
        // gives 14, 20, 30, 20, 14.
        if (opening) sizes.push_back(t.size);
        else sizes.pop_back();
        break;
      case Kind::Color:
        if (opening) colors.push_back(t.color);
        else colors.pop_back();
        break;
    }
  }
  return runs;
}

std::string StripTags(std::string_view text) {
  std::string out;
  // The size and colour passed are arbitrary, as only the text of the runs is used.
  for (const TextRun& r : Parse(text, 1, glm::vec4(1.f))) out += r.text;
  return out;
}

}  // namespace Engine::UI::RichText

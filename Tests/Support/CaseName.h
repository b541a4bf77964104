#pragma once
// Readable names for the cases of parameterised tests (the part after the '/' in a test's name),
// made from the case's own text: gtest wants letters, digits and '_' only.
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace TestSupport {

/// One word for free text: letters and digits kept, '-' as "Minus", '.' as "Point", '*' as
/// "Times", anything else '_'; "Empty" for "".
inline std::string CaseWord(std::string_view text) {
  if (text.empty()) return "Empty";
  std::string out;
  for (char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c)))
      out += c;
    else if (c == '-')
      out += "Minus";
    else if (c == '.')
      out += "Point";
    else if (c == '*')
      out += "Times";
    else
      out += '_';
  }
  return out;
}

/// A command line as a name: options without their leading "--" (inner '-' as '_'), values as
/// CaseWord, joined by '_'; "NoArguments" for none.
inline std::string ArgsName(const std::vector<std::string>& args) {
  if (args.empty()) return "NoArguments";
  std::string out;
  for (const auto& a : args) {
    if (!out.empty()) out += '_';
    if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
      for (char c : a.substr(2)) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    } else {
      out += CaseWord(a);
    }
  }
  return out;
}

}  // namespace TestSupport

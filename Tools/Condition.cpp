/*
 * Turns a condition written as text into a list of terms and tests them against a state dump.
 * Parse cuts the text into words, reads them in threes with `and` between, and fills an Expr.
 * Holds then takes the terms in order, lets Read walk the dump to a value and compares the two. No
 * state is kept between calls, so one parsed Expr can be tested against many dumps.
 */
#include "Condition.h"

#include <fmt/format.h>

#include <charconv>
#include <sstream>

namespace Condition {
namespace {

using Value = Engine::Json::Value;

// The quotes stay in the word because the value is later parsed as JSON and needs them: `name ==
// "a b"` gives three words, the last still quoted. Runs of blanks yield no empty words.
std::vector<std::string> Words(const std::string& text) {
  // Words split at blanks, except inside a quoted text literal.
  std::vector<std::string> out;
  std::string cur;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == ' ' || c == '\t')) {
      if (!cur.empty()) out.push_back(std::move(cur));
      cur.clear();
      continue;
    }
    cur += c;
  }
  if (!cur.empty()) out.push_back(std::move(cur));
  return out;
}

bool ParseOp(const std::string& w, Op& op) {
  static const std::pair<const char*, Op> kOps[] = {{"==", Op::Eq}, {"!=", Op::Ne}, {"<", Op::Lt},
                                                    {"<=", Op::Le}, {">", Op::Gt},  {">=", Op::Ge}};
  for (const auto& [text, o] : kOps)
    if (w == text) {
      op = o;
      return true;
    }
  return false;
}

const char* OpText(Op op) {
  switch (op) {
    case Op::Eq: return "==";
    case Op::Ne: return "!=";
    case Op::Lt: return "<";
    case Op::Le: return "<=";
    case Op::Gt: return ">";
    case Op::Ge: return ">=";
  }
  return "?";
}

std::string PathText(const Term& t) {
  std::string s;
  for (const auto& seg : t.path) s += (s.empty() ? "" : ".") + seg;
  return (s.empty() ? std::string("(dump)") : s) + (t.count ? "#" : "");
}

// Two numbers compare as doubles whatever their stored kinds; other pairs must match in type and
// content, so 1 and true differ.
bool Equal(const Value& a, const Value& b) {
  if (a.is_number() && b.is_number()) return a.get<double>() == b.get<double>();
  return a == b;
}

// Equality works on every kind of value, so `x != 5` holds for a missing x, which reads as null.
// The orderings go on only with two numbers.
bool TermHolds(const Term& t, const Value& v) {
  switch (t.op) {
    case Op::Eq: return Equal(v, t.value);
    case Op::Ne: return !Equal(v, t.value);
    default: break;
  }
  if (!v.is_number() || !t.value.is_number()) return false;
  const double a = v.get<double>(), b = t.value.get<double>();
  switch (t.op) {
    case Op::Lt: return a < b;
    case Op::Le: return a <= b;
    case Op::Gt: return a > b;
    case Op::Ge: return a >= b;
    default: return false;
  }
}

}  // namespace

bool Parse(const std::string& text, Expr& out, std::string& error) {
  Expr e;
  e.text = text;
  const auto w = Words(text);
  size_t i = 0;
  while (true) {
    // Catches empty text as well as a dangling `and`: `a == 1 and` has four words, so the second
    // round starts at 4 and would need 7.
    if (i + 3 > w.size()) {
      error = fmt::format("'{}' is not a condition: PATH OP VALUE [and ...]", text);
      return false;
    }
    Term t;
    std::string path = w[i];
    if (!path.empty() && path.back() == '#') {
      t.count = true;
      path.pop_back();
    }
    std::stringstream ss(path);
    std::string seg;
    while (std::getline(ss, seg, '.')) {
      if (seg.empty()) {
        error = fmt::format("'{}' has an empty path segment", w[i]);
        return false;
      }
      t.path.push_back(seg);
    }
    if (!ParseOp(w[i + 1], t.op)) {
      error = fmt::format("'{}' is not a comparison (== != < <= > >=)", w[i + 1]);
      return false;
    }
    // With exceptions off, bad JSON comes back as a discarded value, which the next check turns
    // into an error line.
    t.value = Value::parse(w[i + 2], nullptr, /*allow_exceptions=*/false);
    if (t.value.is_discarded() || t.value.is_object() || t.value.is_array()) {
      error = fmt::format("'{}' is not a number, true, false, null or a \"text\"", w[i + 2]);
      return false;
    }
    e.terms.push_back(std::move(t));
    i += 3;
    if (i == w.size()) break;
    if (w[i] != "and") {
      error = fmt::format("expected 'and' before '{}'", w[i]);
      return false;
    }
    ++i;
  }
  // `out` is written only once the whole text has parsed; on failure the caller's Expr is
  // untouched.
  out = std::move(e);
  return true;
}

Engine::Json::Value Read(const Term& term, const Engine::Json::Value& dump) {
  const Value* cur = &dump;
  for (const std::string& seg : term.path) {
    if (cur->is_object()) {
      auto it = cur->find(seg);
      if (it == cur->end()) return nullptr;
      cur = &*it;
    } else if (cur->is_array()) {
      size_t index = 0;
      auto [ptr, ec] = std::from_chars(seg.data(), seg.data() + seg.size(), index);
      // The whole segment must be digits: `1a` stops early and is refused, as is an index past the
      // end.
      if (ec != std::errc() || ptr != seg.data() + seg.size() || index >= cur->size()) return nullptr;
      cur = &(*cur)[index];
    } else {
      return nullptr;
    }
  }
  if (term.count) {
    if (cur->is_array() || cur->is_object()) return cur->size();
    return nullptr;
  }
  return *cur;
}

bool Holds(const Expr& expr, const Engine::Json::Value& dump, std::string* why) {
  for (const Term& t : expr.terms) {
    const Value v = Read(t, dump);
    if (TermHolds(t, v)) continue;
    if (why)
      *why = fmt::format("{} {} {}: {} is {}", PathText(t), OpText(t.op), t.value.dump(), PathText(t), v.dump());
    return false;
  }
  return true;
}

}  // namespace Condition

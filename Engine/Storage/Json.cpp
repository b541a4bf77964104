/*
 * Writes JSON values as text, parses text with a limit on nesting, and supplies the number
 * conversions and error messages used when reading members. Dump walks a value recursively and
 * appends to one string, with helpers for strings, doubles and line breaks. Parse measures the
 * nesting before it hands the text to nlohmann's parser, and turns its exceptions into a false
 * result plus a message.
 */
#include "Engine/Storage/Json.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "Engine/Core/Log.h"

namespace Engine::Json {
namespace {

std::string Quoted(const std::string& text) {
  // nlohmann's escaping; invalid UTF-8 is replaced rather than thrown about.
  return Value(text).dump(-1, ' ', false, Value::error_handler_t::replace);
}

void AppendDouble(double d, std::string& out) {
  // JSON has no notation for infinity or NaN, so they become null and do not read back as numbers.
  if (!std::isfinite(d)) {
    out += "null";
    return;
  }
  if (d == 0 && std::signbit(d)) {
    out += "-0.0";  // "-0" would read back as the integer 0
    return;
  }
  char buf[64];
  auto result = std::to_chars(buf, buf + sizeof buf, d);  // shortest text that reads back exactly
  out.append(buf, result.ptr);
}

// The indent must not be negative, since the cast would make it huge; callers check this first.
// Indent 2 at depth 3 gives six spaces.
void NewLine(std::string& out, int indent, int depth) {
  out += '\n';
  out.append(static_cast<size_t>(indent) * static_cast<size_t>(depth), ' ');
}

// A negative indent gives compact text, while 0 still breaks lines but adds no spaces. Depth is
// that of the value itself: its children go one level deeper and its closing bracket returns to
// its own level.
void DumpTo(const Value& j, std::string& out, int indent, int depth) {
  using Kind = Value::value_t;
  switch (j.type()) {
    case Kind::null:
    case Kind::discarded:
    case Kind::binary:
      out += "null";
      break;
    case Kind::boolean:
      out += j.get<bool>() ? "true" : "false";
      break;
    case Kind::number_integer:
      out += std::to_string(j.get<int64_t>());
      break;
    // Kept apart from the signed case because values above the int64_t maximum, such as
    // 18446744073709551615, fit only here.
    case Kind::number_unsigned:
      out += std::to_string(j.get<uint64_t>());
      break;
    case Kind::number_float:
      AppendDouble(j.get<double>(), out);
      break;
    case Kind::string:
      out += Quoted(j.get_ref<const std::string&>());
      break;
    case Kind::array: {
      if (j.empty()) {
        out += "[]";
        break;
      }
      out += '[';
      bool first = true;
      for (const Value& element : j) {
        if (!first) out += ',';
        first = false;
        if (indent >= 0) NewLine(out, indent, depth + 1);
        DumpTo(element, out, indent, depth + 1);
      }
      if (indent >= 0) NewLine(out, indent, depth);
      out += ']';
      break;
    }
    case Kind::object: {
      if (j.empty()) {
        out += "{}";
        break;
      }
      out += '{';
      bool first = true;
      for (auto it = j.begin(); it != j.end(); ++it) {
        if (!first) out += ',';
        first = false;
        if (indent >= 0) NewLine(out, indent, depth + 1);
        out += Quoted(it.key());
        out += indent >= 0 ? ": " : ":";
        DumpTo(it.value(), out, indent, depth + 1);
      }
      if (indent >= 0) NewLine(out, indent, depth);
      out += '}';
      break;
    }
  }
}

}  // namespace

std::string Dump(const Value& value, int indent) {
  std::string out;
  DumpTo(value, out, indent, 0);
  return out;
}

// Counts brackets outside strings without checking that they match; {"a":[1,"]"]} gives 2. The
// scan ends as soon as the limit is passed, so the result is then stopAfter + 1 rather than the
// true depth.
size_t NestingDepth(std::string_view text, size_t stopAfter) {
  size_t depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) {
        deepest = depth;
        if (deepest > stopAfter) break;
      }
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

// On either failure out keeps its earlier value, because it is assigned only after a complete
// parse.
bool Parse(std::string_view text, Value& out, std::string* error) {
  if (NestingDepth(text) > kMaxNesting) {
    detail::Report(fmt::format("nested deeper than {} levels", kMaxNesting), error);
    return false;
  }
  try {
    out = Value::parse(text.begin(), text.end());
    return true;
  } catch (const std::exception& e) {
    detail::Report(e.what(), error);
    return false;
  }
}

namespace detail {

// Going through text avoids float noise: 0.1f becomes 0.1, where a direct cast would give
// 0.10000000149011612.
Value FloatValue(float f) {
  if (!std::isfinite(f)) return Value(nullptr);
  char buf[32];
  auto written = std::to_chars(buf, buf + sizeof buf, f);  // shortest text of the float
  double d = 0;
  std::from_chars(buf, written.ptr, d);
  return Value(d);
}

bool DoubleToFloat(double d, float& out) {
  constexpr double kMax = std::numeric_limits<float>::max();
  // Past FLT_MAX plus half a step the nearest float is infinity.
  const double limit = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
  // Values just above FLT_MAX are clamped to it. FloatValue turns FLT_MAX into 3.4028235e38, which
  // as a double is slightly larger, and this brings it back. A value such as 1e39 returns false
  // and leaves out untouched; infinity and NaN pass through to the cast.
  if (std::isfinite(d) && std::fabs(d) > kMax) {
    if (std::fabs(d) >= limit) return false;
    out = static_cast<float>(std::copysign(kMax, d));
    return true;
  }
  out = static_cast<float>(d);
  return true;
}

const char* KindName(const Value& json) {
  switch (json.type()) {
    case Value::value_t::null: return "null";
    case Value::value_t::boolean: return "a boolean";
    case Value::value_t::number_integer:
    case Value::value_t::number_unsigned: return "an integer";
    case Value::value_t::number_float: return "a number";
    case Value::value_t::string: return "a string";
    case Value::value_t::array: return "an array";
    case Value::value_t::object: return "an object";
    default: return "an unknown value";
  }
}

void Report(const std::string& message, std::string* error) {
  if (error) {
    *error = message;
  } else {
    Log::Errorf("Json: {}", message);
  }
}

// Returns false so that a reader can store the message and stop in one statement. An empty path
// adds no member prefix.
bool ReadContext::Fail(std::string_view what) {
  if (path.empty()) {
    message = std::string(what);
  } else {
    message = fmt::format("member '{}': {}", path, what);
  }
  return false;
}

bool ReadContext::KindMismatch(const char* expected, const Value& got) {
  return Fail(fmt::format("expected {}, got {}", expected, KindName(got)));
}

}  // namespace detail
}  // namespace Engine::Json

#pragma once
// Engine::Json — JSON of a record's public fields. A record lists its fields once,
//
//   struct MOX_Foo { int32_t a = 1; std::string b; float c = 0.1f; std::vector<MOX_Bar> list; };
//   HR_JSON_FIELDS(MOX_Foo, a, b, c, list)      // namespace scope, after the struct
//
// and gets both directions: Write(foo) gives compact text with the members in listed order
// ({"a":1,"b":"","c":0.1,"list":[]}); Read(text, foo, &error) fills foo. Reading keeps the
// current value of every member the text does not mention (a fresh record keeps its defaults),
// ignores unknown members, and fails — leaving `foo` untouched — with a message naming the
// member path ("list[2].a") when a value has the wrong kind or does not fit.
//
// Field types: bool (JSON true/false), every integer width, enums (as their underlying
// integer), float and double (shortest text that reads back to the same value; NaN and
// infinities are written as null, and null reads back as NaN), std::string, std::vector<T>,
// std::array<T, N> (a shorter JSON array leaves the last elements alone), nested records,
// std::shared_ptr<Record> (null writes the default record; reading always allocates a new
// record), and Engine::Json::Value (copied through as is). Never throws.
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine::Json {

/// A JSON document whose objects keep their members in insertion order.
using Value = nlohmann::ordered_json;

/// Deepest nesting of arrays and objects a text may have to be read. Our texts are a few levels
/// deep; the limit keeps untrusted text from driving the (recursive) writers and comparisons.
constexpr size_t kMaxNesting = 64;

/// Nesting depth of the arrays and objects in JSON `text` (brackets inside strings do not count),
/// without parsing it. Counting stops once the depth passes `stopAfter`.
size_t NestingDepth(std::string_view text, size_t stopAfter = kMaxNesting);

/// Text of `value`: compact when indent < 0, else pretty with `indent` spaces per level.
/// Numbers are written in their shortest round-trip form; non-finite numbers as null.
std::string Dump(const Value& value, int indent = -1);

/// Parses `text` into `out`. On malformed text, or text nested deeper than kMaxNesting, returns false, leaves `out` alone and gives the
/// parser's message in *error (or logs it when error is null).
bool Parse(std::string_view text, Value& out, std::string* error = nullptr);

template <class T>
Value ToValue(const T& value);
template <class T>
bool FromValue(const Value& json, T& out, std::string* error = nullptr);

/// Compact JSON text of `value` (a record or any supported field type).
template <class T>
std::string Write(const T& value) {
  return Dump(ToValue(value));
}

/// Reads `text` into `out`; see the header comment for the rules. Returns false with a message
/// in *error (or an error line in the log when error is null) and leaves `out` untouched.
template <class T>
bool Read(std::string_view text, T& out, std::string* error = nullptr) {
  Value json;
  if (!Parse(text, json, error)) return false;
  return FromValue(json, out, error);
}

namespace detail {

/// The double whose shortest text equals the float's shortest text (so 0.1f is written 0.1).
Value FloatValue(float f);
/// Rounds `d` to the nearest float; false when it is finite but rounds beyond the float range.
bool DoubleToFloat(double d, float& out);
/// "a string", "an integer", ... for error messages.
const char* KindName(const Value& json);
/// Hands a failure message to the caller, or to the log when `error` is null.
void Report(const std::string& message, std::string* error);

// Where a read is inside the document, for error messages, and the first failure.
struct ReadContext {
  std::string path;
  std::string message;
  bool Fail(std::string_view what);
  bool KindMismatch(const char* expected, const Value& got);
};

template <class T> struct IsVector : std::false_type {};
template <class E, class A> struct IsVector<std::vector<E, A>> : std::true_type {};
template <class T> struct IsStdArray : std::false_type {};
template <class E, size_t N> struct IsStdArray<std::array<E, N>> : std::true_type {};
template <class T> struct IsSharedPtr : std::false_type {};
template <class E> struct IsSharedPtr<std::shared_ptr<E>> : std::true_type {};
template <class T> inline constexpr bool kAlwaysFalse = false;

struct ProbeVisitor {
  template <class F>
  void operator()(const char*, F&) const {}
};

/// A type that declared its fields with HR_JSON_FIELDS (found by argument-dependent lookup).
template <class T>
concept Record = requires(T& t, const T& ct) {
  HrJsonVisitFields(t, ProbeVisitor{});
  HrJsonVisitFields(ct, ProbeVisitor{});
};

template <class T>
std::string IntegerName() {
  return std::string(std::is_signed_v<T> ? "a signed " : "an unsigned ") + std::to_string(sizeof(T) * 8) +
         "-bit integer";
}

template <class T>
Value Encode(const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    return Value(v);
  } else if constexpr (std::is_enum_v<T>) {
    return Encode(static_cast<std::underlying_type_t<T>>(v));
  } else if constexpr (std::is_same_v<T, float>) {
    return FloatValue(v);
  } else if constexpr (std::is_same_v<T, double>) {
    return std::isfinite(v) ? Value(v) : Value(nullptr);
  } else if constexpr (std::is_integral_v<T>) {
    if constexpr (std::is_signed_v<T>) return Value(static_cast<int64_t>(v));
    else return Value(static_cast<uint64_t>(v));
  } else if constexpr (std::is_same_v<T, std::string>) {
    return Value(v);
  } else if constexpr (std::is_same_v<T, Value>) {
    return v;
  } else if constexpr (IsVector<T>::value || IsStdArray<T>::value) {
    Value array = Value::array();
    for (const auto& element : v) array.push_back(Encode(element));
    return array;
  } else if constexpr (IsSharedPtr<T>::value) {
    using E = typename T::element_type;
    return v ? Encode(*v) : Encode(E{});
  } else if constexpr (Record<T>) {
    Value object = Value::object();
    HrJsonVisitFields(v, [&object](const char* name, const auto& field) { object[name] = Encode(field); });
    return object;
  } else {
    static_assert(kAlwaysFalse<T>, "Engine::Json: unsupported field type (declare the record with HR_JSON_FIELDS)");
  }
}

template <class T>
bool DecodeInteger(const Value& j, T& out, ReadContext& c) {
  if (j.is_number_unsigned()) {
    uint64_t u = j.get<uint64_t>();
    if (!std::in_range<T>(u)) return c.Fail(std::to_string(u) + " does not fit " + IntegerName<T>());
    out = static_cast<T>(u);
    return true;
  }
  if (j.is_number_integer()) {
    int64_t s = j.get<int64_t>();
    if (!std::in_range<T>(s)) return c.Fail(std::to_string(s) + " does not fit " + IntegerName<T>());
    out = static_cast<T>(s);
    return true;
  }
  if (j.is_number_float()) {  // 3.0 is an integer written with a fraction; 3.5 is not
    double d = j.get<double>();
    if (!std::isfinite(d) || d != std::trunc(d)) return c.Fail("expected an integer, got a fractional number");
    if (d >= -9223372036854775808.0 && d < 9223372036854775808.0) {
      int64_t s = static_cast<int64_t>(d);
      if (std::in_range<T>(s)) {
        out = static_cast<T>(s);
        return true;
      }
    } else if (d >= 0 && d < 18446744073709551616.0) {
      uint64_t u = static_cast<uint64_t>(d);
      if (std::in_range<T>(u)) {
        out = static_cast<T>(u);
        return true;
      }
    }
    return c.Fail(Dump(j) + " does not fit " + IntegerName<T>());
  }
  return c.KindMismatch("an integer", j);
}

template <class T>
bool Decode(const Value& j, T& out, ReadContext& c) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) return c.KindMismatch("a boolean", j);
    out = j.get<bool>();
    return true;
  } else if constexpr (std::is_enum_v<T>) {
    std::underlying_type_t<T> raw{};
    if (!DecodeInteger(j, raw, c)) return false;
    out = static_cast<T>(raw);
    return true;
  } else if constexpr (std::is_floating_point_v<T>) {
    static_assert(!std::is_same_v<T, long double>, "Engine::Json: long double is not supported");
    if (j.is_null()) {
      out = std::numeric_limits<T>::quiet_NaN();
      return true;
    }
    if (!j.is_number()) return c.KindMismatch("a number", j);
    double d = j.get<double>();
    if constexpr (std::is_same_v<T, float>) {
      if (!DoubleToFloat(d, out)) return c.Fail(Dump(j) + " does not fit a 32-bit float");
    } else {
      out = d;
    }
    return true;
  } else if constexpr (std::is_integral_v<T>) {
    return DecodeInteger(j, out, c);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!j.is_string()) return c.KindMismatch("a string", j);
    out = j.get_ref<const std::string&>();
    return true;
  } else if constexpr (std::is_same_v<T, Value>) {
    out = j;
    return true;
  } else if constexpr (IsVector<T>::value) {
    if (!j.is_array()) return c.KindMismatch("an array", j);
    using E = typename T::value_type;
    T result;
    result.reserve(j.size());
    size_t mark = c.path.size();
    for (size_t i = 0; i < j.size(); ++i) {
      c.path += "[" + std::to_string(i) + "]";
      E element{};
      if (!Decode(j[i], element, c)) return false;
      result.push_back(std::move(element));
      c.path.resize(mark);
    }
    out = std::move(result);
    return true;
  } else if constexpr (IsStdArray<T>::value) {
    if (!j.is_array()) return c.KindMismatch("an array", j);
    if (j.size() > out.size())
      return c.Fail("expected at most " + std::to_string(out.size()) + " elements, got " + std::to_string(j.size()));
    size_t mark = c.path.size();
    for (size_t i = 0; i < j.size(); ++i) {
      c.path += "[" + std::to_string(i) + "]";
      if (!Decode(j[i], out[i], c)) return false;
      c.path.resize(mark);
    }
    return true;
  } else if constexpr (IsSharedPtr<T>::value) {
    using E = typename T::element_type;
    // A new record every time: the old one may be shared with readers that must not see a half-read value.
    auto fresh = out ? std::make_shared<E>(*out) : std::make_shared<E>();
    if (!j.is_null() && !Decode(j, *fresh, c)) return false;
    out = std::move(fresh);
    return true;
  } else if constexpr (Record<T>) {
    if (!j.is_object()) return c.KindMismatch("an object", j);
    bool ok = true;
    HrJsonVisitFields(out, [&](const char* name, auto& field) {
      if (!ok) return;
      auto it = j.find(name);
      if (it == j.end()) return;  // missing member: keep the current value
      size_t mark = c.path.size();
      if (!c.path.empty()) c.path += '.';
      c.path += name;
      ok = Decode(*it, field, c);
      if (ok) c.path.resize(mark);
    });
    return ok;
  } else {
    static_assert(kAlwaysFalse<T>, "Engine::Json: unsupported field type (declare the record with HR_JSON_FIELDS)");
  }
}

}  // namespace detail

/// JSON value of `value` (for nesting records in hand-written JSON).
template <class T>
Value ToValue(const T& value) {
  return detail::Encode(value);
}

/// Reads a JSON value into `out` with the same rules as Read(); `out` is untouched on failure.
template <class T>
bool FromValue(const Value& json, T& out, std::string* error) {
  try {
    T copy = out;
    detail::ReadContext context;
    if (!detail::Decode(json, copy, context)) {
      detail::Report(context.message, error);
      return false;
    }
    out = std::move(copy);
    return true;
  } catch (const std::exception& e) {
    detail::Report(std::string("unexpected failure: ") + e.what(), error);
    return false;
  }
}

}  // namespace Engine::Json

// ---- HR_JSON_FIELDS(Record, field, ...) --------------------------------------------------
// Declares, next to the record, the list of its public fields in order (up to 256).
#define HR_JSON_PARENS ()
#define HR_JSON_EXPAND(...) HR_JSON_EXPAND3(HR_JSON_EXPAND3(HR_JSON_EXPAND3(HR_JSON_EXPAND3(__VA_ARGS__))))
#define HR_JSON_EXPAND3(...) HR_JSON_EXPAND2(HR_JSON_EXPAND2(HR_JSON_EXPAND2(HR_JSON_EXPAND2(__VA_ARGS__))))
#define HR_JSON_EXPAND2(...) HR_JSON_EXPAND1(HR_JSON_EXPAND1(HR_JSON_EXPAND1(HR_JSON_EXPAND1(__VA_ARGS__))))
#define HR_JSON_EXPAND1(...) __VA_ARGS__
#define HR_JSON_FOR_EACH(m, ...) __VA_OPT__(HR_JSON_EXPAND(HR_JSON_FOR_EACH_STEP(m, __VA_ARGS__)))
#define HR_JSON_FOR_EACH_STEP(m, a, ...) m(a) __VA_OPT__(HR_JSON_FOR_EACH_AGAIN HR_JSON_PARENS(m, __VA_ARGS__))
#define HR_JSON_FOR_EACH_AGAIN() HR_JSON_FOR_EACH_STEP
#define HR_JSON_VISIT_FIELD(f) hrVisit(#f, hrRecord.f);

#define HR_JSON_FIELDS(Type, ...)                                                \
  template <class HrVisitor>                                                     \
  [[maybe_unused]] void HrJsonVisitFields(Type& hrRecord, HrVisitor&& hrVisit) { \
    HR_JSON_FOR_EACH(HR_JSON_VISIT_FIELD, __VA_ARGS__)                           \
  }                                                                              \
  template <class HrVisitor>                                                     \
  [[maybe_unused]] void HrJsonVisitFields(const Type& hrRecord, HrVisitor&& hrVisit) { \
    HR_JSON_FOR_EACH(HR_JSON_VISIT_FIELD, __VA_ARGS__)                           \
  }

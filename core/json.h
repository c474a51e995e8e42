// JSON as the project file needs it, for the core on every front end (the
// page has no Qt): a value tree, a strict reader (RFC 8259, nesting bounded
// so that no file can exhaust the stack) and a writer that indents.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace unpacking::json {

struct Value;
using Array = std::vector<Value>;
// Members in the order written; a name given twice keeps the last.
using Object = std::vector<std::pair<std::string, Value>>;

struct Value {
  std::variant<std::nullptr_t, bool, double, std::string, Array, Object> v = nullptr;

  Value() = default;
  Value(std::nullptr_t) {}                          // NOLINT
  Value(bool b) : v(b) {}                           // NOLINT
  Value(double d) : v(d) {}                         // NOLINT
  Value(int i) : v(static_cast<double>(i)) {}       // NOLINT
  Value(std::int64_t i) : v(static_cast<double>(i)) {}  // NOLINT
  Value(std::string s) : v(std::move(s)) {}         // NOLINT
  Value(const char* s) : v(std::string(s)) {}       // NOLINT
  Value(Array a) : v(std::move(a)) {}               // NOLINT
  Value(Object o) : v(std::move(o)) {}              // NOLINT

  const std::string* string() const { return std::get_if<std::string>(&v); }
  const double* number() const { return std::get_if<double>(&v); }
  const bool* boolean() const { return std::get_if<bool>(&v); }
  const Array* array() const { return std::get_if<Array>(&v); }
  const Object* object() const { return std::get_if<Object>(&v); }
  // A member of an object; nothing for another kind or a missing name.
  const Value* find(std::string_view name) const;
};

// A whole number within [least, most], or nothing (for a missing value,
// another kind, a fraction or one out of range): how the files read counts
// and sizes.
std::optional<std::int64_t> Whole(const Value* value, std::int64_t least, std::int64_t most);

// The deepest nesting read.
inline constexpr int kDeepest = 64;

struct ParseResult {
  std::optional<Value> value;
  std::size_t line = 0, column = 0;  // where reading stopped, 1-based
};
ParseResult Parse(std::string_view text);

// The value as text, two spaces an indent, ending in a newline.
std::string Write(const Value& value);

}  // namespace unpacking::json

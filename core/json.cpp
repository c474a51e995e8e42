/*
 * Reads JSON text into a Value tree and writes a tree back as indented text. Parse runs a Reader,
 * whose methods call one another down the nesting and share one position in the text; a refusal
 * passes up as an empty optional, and the position where reading stopped becomes the line and
 * column of the error. Write walks the tree with the same kind of recursion. Whole and find are
 * for callers that pick values out of the finished tree.
 */
#include "core/json.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace unpacking::json {

// Searches to the end, so the last of several members with the same name wins. The pointer leads
// into this Value and lasts only as long as its members stay in place.
const Value* Value::find(std::string_view name) const {
  const Object* members = object();
  if (!members) return nullptr;
  const Value* found = nullptr;
  for (const auto& [key, value] : *members)
    if (key == name) found = &value;
  return found;
}

namespace {

// Recursive descent without going back. Each Read method starts on the first character of its
// value and, on success, ends just past the last. The text is only viewed, so it must outlive the
// Reader.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  std::optional<Value> Document() {
    Space();
    std::optional<Value> value = Read(0);
    Space();
    // Anything but white space after the value refuses the whole document.
    if (!value || pos_ != text_.size()) return std::nullopt;
    return value;
  }
  std::size_t pos() const { return pos_; }

 private:
  bool More() const { return pos_ < text_.size(); }
  // At the end this gives a zero character, which matches nothing the grammar looks for, so
  // callers can test Peek without checking the bounds first.
  char Peek() const { return More() ? text_[pos_] : '\0'; }
  void Space() {
    while (More() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) ++pos_;
  }
  // Moves on only when the whole word matches.
  bool Take(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  std::optional<Value> Read(int depth) {
    // Bounds the recursion, so deeply nested text is refused before it can exhaust the stack. The
    // outermost value has depth 0.
    if (depth > kDeepest) return std::nullopt;
    switch (Peek()) {
      case '{': return ReadObject(depth);
      case '[': return ReadArray(depth);
      case '"': {
        std::optional<std::string> s = ReadString();
        if (!s) return std::nullopt;
        return Value(std::move(*s));
      }
      case 't': return Take("true") ? std::optional<Value>(true) : std::nullopt;
      case 'f': return Take("false") ? std::optional<Value>(false) : std::nullopt;
      case 'n': return Take("null") ? std::optional<Value>(nullptr) : std::nullopt;
      // Whatever starts no other value lands here, the end of the text included, and ReadNumber
      // refuses it unless it starts a number.
      default: return ReadNumber();
    }
  }

  std::optional<Value> ReadObject(int depth) {
    ++pos_;
    Object members;
    Space();
    if (Peek() == '}') {
      ++pos_;
      return Value(std::move(members));
    }
    for (;;) {
      Space();
      if (Peek() != '"') return std::nullopt;
      std::optional<std::string> name = ReadString();
      if (!name) return std::nullopt;
      Space();
      if (Peek() != ':') return std::nullopt;
      ++pos_;
      Space();
      std::optional<Value> value = Read(depth + 1);
      if (!value) return std::nullopt;
      // Members keep their order, and repeated names are all stored; find chooses between them.
      members.emplace_back(std::move(*name), std::move(*value));
      Space();
      // After a comma the loop demands another name, so {"a":1,} is refused.
      if (Peek() == ',') {
        ++pos_;
        continue;
      }
      if (Peek() != '}') return std::nullopt;
      ++pos_;
      return Value(std::move(members));
    }
  }

  std::optional<Value> ReadArray(int depth) {
    ++pos_;
    Array items;
    Space();
    if (Peek() == ']') {
      ++pos_;
      return Value(std::move(items));
    }
    for (;;) {
      Space();
      std::optional<Value> value = Read(depth + 1);
      if (!value) return std::nullopt;
      items.push_back(std::move(*value));
      Space();
      // A value must follow the comma: in [1,] the next Read meets the bracket and fails.
      if (Peek() == ',') {
        ++pos_;
        continue;
      }
      if (Peek() != ']') return std::nullopt;
      ++pos_;
      return Value(std::move(items));
    }
  }

  std::optional<Value> ReadNumber() {
    // The grammar (no leading zeros, no "+", no bare "."), and the value
    // worked out from the digits themselves: strtod would follow the
    // program's locale, and not every standard library has from_chars for
    // floating point. Whole numbers, all a project holds, come out exact.
    const bool negative = Peek() == '-';
    if (negative) ++pos_;
    const auto digit = [this] { return Peek() >= '0' && Peek() <= '9'; };
    // All digits go into mantissa, and exponent counts the places to shift. "-12.5e1" gives
    // mantissa 125 and exponent -1, then 0 after the e part, so -125.
    long double mantissa = 0;
    int exponent = 0;
    // A leading zero stands alone: in "01" the number ends after the 0 and the caller refuses the
    // 1 left over.
    if (Peek() == '0') {
      ++pos_;
    } else if (Peek() >= '1' && Peek() <= '9') {
      while (digit()) mantissa = mantissa * 10 + (text_[pos_++] - '0');
    } else {
      return std::nullopt;
    }
    if (Peek() == '.') {
      ++pos_;
      if (!digit()) return std::nullopt;
      while (digit()) mantissa = mantissa * 10 + (text_[pos_++] - '0'), --exponent;
    }
    if (Peek() == 'e' || Peek() == 'E') {
      ++pos_;
      const bool down = Peek() == '-';
      if (Peek() == '+' || Peek() == '-') ++pos_;
      if (!digit()) return std::nullopt;
      // Capped after every digit, so a long run of exponent digits cannot overflow the int.
      int e = 0;
      while (digit()) e = std::min(e * 10 + (text_[pos_++] - '0'), 100000);
      exponent += down ? -e : e;
    }
    const long double value = mantissa * std::pow(10.0L, exponent);
    const double d = static_cast<double>(negative ? -value : value);
    // A number too large for a double, such as 1e999, is refused instead of becoming infinity.
    if (!std::isfinite(d)) return std::nullopt;
    return Value(d);
  }

  std::optional<unsigned> Hex4() {
    // Checked once for all four digits, so the loop below can read without looking for the end.
    if (pos_ + 4 > text_.size()) return std::nullopt;
    unsigned code = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[pos_++];
      code <<= 4;
      if (c >= '0' && c <= '9') code |= static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f') code |= static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') code |= static_cast<unsigned>(c - 'A' + 10);
      else return std::nullopt;
    }
    return code;
  }

  // Packs the code point into one to four bytes, six bits in each byte after the first. 0x416
  // takes the second branch and gives D0 96. ReadString passes no surrogates and nothing above
  // 0x10FFFF.
  static void AppendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }

  std::optional<std::string> ReadString() {
    ++pos_;
    std::string out;
    for (;;) {
      if (!More()) return std::nullopt;
      const auto c = static_cast<unsigned char>(text_[pos_++]);
      if (c == '"') return out;
      // Control characters must come escaped. Bytes from 0x80 up are copied as they stand, with no
      // check that they form valid UTF-8.
      if (c < 0x20) return std::nullopt;
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      if (!More()) return std::nullopt;
      switch (text_[pos_++]) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          std::optional<unsigned> code = Hex4();
          if (!code) return std::nullopt;
          std::uint32_t c32 = *code;
          if (c32 >= 0xD800 && c32 <= 0xDBFF) {
            // A surrogate pair, or the text is refused.
            if (!Take("\\u")) return std::nullopt;
            std::optional<unsigned> low = Hex4();
            if (!low || *low < 0xDC00 || *low > 0xDFFF) return std::nullopt;
            // Each half carries ten bits. D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c32 = 0x10000 + ((c32 - 0xD800) << 10) + (*low - 0xDC00);
          } else if (c32 >= 0xDC00 && c32 <= 0xDFFF) {
            // A low half with no high half before it names no character.
            return std::nullopt;
          }
          AppendUtf8(out, c32);
          break;
        }
        default: return std::nullopt;
      }
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

void WriteString(std::string& out, const std::string& s) {
  out += '"';
  for (const char ch : s) {
    // Unsigned, so that UTF-8 bytes do not look negative and fall under the c < 0x20 test below.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", c);
          out += escape;
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

// Appends the value where the line already stands; the caller has written the indent or the
// member's name. pad indents the children one level deeper, close the ending bracket.
void WriteValue(std::string& out, const Value& value, int indent) {
  const std::string pad(static_cast<std::size_t>(indent + 1) * 2, ' ');
  const std::string close(static_cast<std::size_t>(indent) * 2, ' ');
  if (std::holds_alternative<std::nullptr_t>(value.v)) {
    out += "null";
  } else if (const bool* b = value.boolean()) {
    out += *b ? "true" : "false";
  } else if (const double* d = value.number()) {
    // Whole numbers below 2^53 are written without a point or exponent. Within that limit a double
    // holds each whole number exactly, and the cast to 64 bits fits.
    if (std::floor(*d) == *d && std::fabs(*d) < 9007199254740992.0) {
      out += std::to_string(static_cast<std::int64_t>(*d));
    } else {
      char text[32];
      // Seventeen significant digits are enough to tell any two doubles apart.
      std::snprintf(text, sizeof text, "%.17g", *d);
      out += text;
    }
  } else if (const std::string* s = value.string()) {
    WriteString(out, *s);
  } else if (const Array* a = value.array()) {
    if (a->empty()) {
      out += "[]";
      return;
    }
    out += "[\n";
    for (std::size_t i = 0; i < a->size(); ++i) {
      out += pad;
      WriteValue(out, (*a)[i], indent + 1);
      out += i + 1 < a->size() ? ",\n" : "\n";
    }
    out += close + "]";
  } else if (const Object* o = value.object()) {
    if (o->empty()) {
      out += "{}";
      return;
    }
    out += "{\n";
    for (std::size_t i = 0; i < o->size(); ++i) {
      out += pad;
      WriteString(out, (*o)[i].first);
      out += ": ";
      WriteValue(out, (*o)[i].second, indent + 1);
      out += i + 1 < o->size() ? ",\n" : "\n";
    }
    out += close + "}";
  }
}

}  // namespace

ParseResult Parse(std::string_view text) {
  Reader reader(text);
  ParseResult result;
  result.value = reader.Document();
  if (!result.value) {
    const std::size_t stop = std::min(reader.pos(), text.size());
    result.line = 1;
    result.column = 1;
    for (std::size_t i = 0; i < stop; ++i) {
      if (text[i] == '\n') ++result.line, result.column = 1;
      else ++result.column;
    }
  }
  return result;
}

std::string Write(const Value& value) {
  std::string out;
  WriteValue(out, value, 0);
  out += '\n';
  return out;
}

// Takes a null pointer, so the result of find can be passed straight in. A missing member, another
// type, a fraction and a number out of range all give the same empty answer. The range is tested
// before the cast, since casting a double that does not fit is undefined.
std::optional<std::int64_t> Whole(const Value* value, std::int64_t least, std::int64_t most) {
  const double* d = value ? value->number() : nullptr;
  if (!d || std::floor(*d) != *d || *d < static_cast<double>(least) || *d > static_cast<double>(most))
    return std::nullopt;
  return static_cast<std::int64_t>(*d);
}

}  // namespace unpacking::json

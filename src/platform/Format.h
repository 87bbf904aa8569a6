#pragma once
// Composite formatting of the game's texts: "{0}" takes the first argument, "{1:D2}" the
// second as a zero-padded integer, "{0:N0}" a number with group separators, "{0,5}" pads
// to a width. "{{" and "}}" stand for braces. A faulty placeholder never throws: it renders
// as empty text and logs one error line, so a bad term text shows as a gap, not a crash.

#include <climits>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace deepdrill::platform {

/// One argument of Format: an integer, a float, a double or a text, taken by value.
class FormatArg {
 public:
  /// What the argument holds; floats print with seven significant digits, doubles shortest.
  enum class Kind { Integer, Float, Double, Text };
  static constexpr unsigned long long kMaxInteger = static_cast<unsigned long long>(LLONG_MAX);

  /// Implicit from every integer, floating and text type, so calls read Format("{0}", n).
  FormatArg(int value) : kind_(Kind::Integer), integer_(value) {}  // NOLINT: implicit by design
  FormatArg(long value) : kind_(Kind::Integer), integer_(value) {}  // NOLINT
  FormatArg(long long value) : kind_(Kind::Integer), integer_(value) {}  // NOLINT
  FormatArg(unsigned value) : kind_(Kind::Integer), integer_(value) {}  // NOLINT
  FormatArg(unsigned long value) : FormatArg(static_cast<unsigned long long>(value)) {}  // NOLINT
  /// Values past the signed range print as the nearest double rather than wrapping negative.
  FormatArg(unsigned long long value)  // NOLINT
      : kind_(value > kMaxInteger ? Kind::Double : Kind::Integer),
        integer_(value > kMaxInteger ? 0 : static_cast<long long>(value)),
        real_(value > kMaxInteger ? static_cast<double>(value) : 0.0) {}
  FormatArg(float value) : kind_(Kind::Float), real_(value) {}  // NOLINT
  FormatArg(double value) : kind_(Kind::Double), real_(value) {}  // NOLINT
  FormatArg(const char* value) : kind_(Kind::Text), text_(value ? value : "") {}  // NOLINT
  FormatArg(std::string value) : kind_(Kind::Text), text_(std::move(value)) {}  // NOLINT
  FormatArg(std::string_view value) : kind_(Kind::Text), text_(value) {}  // NOLINT
  /// A bool prints "True" or "False"; only a real bool binds here, never a pointer.
  template <class B, std::enable_if_t<std::is_same_v<B, bool>, int> = 0>
  FormatArg(B value) : kind_(Kind::Text), text_(value ? "True" : "False") {}  // NOLINT

  /// What the argument holds.
  Kind GetKind() const { return kind_; }
  /// The value of an Integer argument (0 otherwise).
  long long Integer() const { return integer_; }
  /// The value of a Float or Double argument (0 otherwise).
  double Real() const { return real_; }
  /// The value of a Text argument (empty otherwise).
  const std::string& Text() const { return text_; }

 private:
  Kind kind_;
  long long integer_ = 0;
  double real_ = 0.0;
  std::string text_;
};

/// Fills the placeholders of pattern from args; see the file comment for the syntax.
std::string FormatSpan(std::string_view pattern, std::span<const FormatArg> args);

/// Fills the placeholders of pattern from a braced list of arguments.
std::string Format(std::string_view pattern, std::initializer_list<FormatArg> args = {});

/// Fills the placeholders of pattern from the arguments given.
template <class... A>
  requires(sizeof...(A) > 0)
std::string Format(std::string_view pattern, A&&... args) {
  const FormatArg list[] = {FormatArg(std::forward<A>(args))...};
  return FormatSpan(pattern, std::span<const FormatArg>(list, sizeof...(A)));
}

/// One value in one number format: "D"/"Dn" (zero-padded integer), "N"/"Nn" (group
/// separators, n decimals, default 2), "F"/"Fn" (n decimals, default 2), "" (general).
/// Decimals round half away from zero. An unusable spec gives empty text and an error line.
std::string FormatNumber(const FormatArg& value, std::string_view spec);
/// FormatNumber for an integer ("N0" of 1234567 is "1,234,567").
std::string FormatNumber(long long value, std::string_view spec);
/// FormatNumber for an int.
std::string FormatNumber(int value, std::string_view spec);
/// FormatNumber for a double.
std::string FormatNumber(double value, std::string_view spec);

}  // namespace deepdrill::platform

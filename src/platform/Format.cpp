// Index
//   [SECTION] Decimal digits   - numbers as digit strings, rounding half away from zero
//   [SECTION] Number layouts   - fixed, grouped and general notation; number format specs
//   [SECTION] Placeholders     - parsing "{index,alignment:spec}", padding, error lines
//   [SECTION] Public entry points

#include "platform/Format.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "platform/Log.h"

namespace deepdrill::platform {

namespace {

//-----------------------------------------------------------------------------
// [SECTION] Decimal digits
//-----------------------------------------------------------------------------

// Precisions and widths beyond these are typing mistakes, not layouts anyone wants.
constexpr int kMaxPrecision = 99;
// Bounds the alignment in both directions: "{0,999}" pads, while "{0,1000}" is reported as
// malformed and adds nothing to the text.
constexpr int kMaxWidth = 999;
// From these decimal exponents up (and below 1E-04) the general format is scientific.
constexpr int kDoubleScientificExponent = 15;
// A float of 1234567 (exponent 6) still prints in full, and 10000000 (exponent 7) turns into
// "1E+07".
constexpr int kFloatScientificExponent = 7;
constexpr int kFloatSignificantDigits = 7;

// A finite number as decimal digits: value = d0.d1d2... x 10^exponent, no leading zero
// (digits "0" for zero).
struct Decimal {
  // Kept apart from the digits so that rounding works on the magnitude alone. Negative zero
  // arrives with this set and digits "0", and the layouts drop the sign.
  bool negative = false;
  std::string digits;
  // Power of ten of the first digit: 1234.5 is digits "12345" with exponent 3, and 0.05 is digits
  // "5" with exponent -2.
  int exponent = 0;
};

Decimal DecimalFromInteger(long long value) {
  Decimal d;
  d.negative = value < 0;
  // Through unsigned so the most negative value keeps its magnitude.
  unsigned long long magnitude = d.negative ? 0ULL - static_cast<unsigned long long>(value)
                                            : static_cast<unsigned long long>(value);
  // Trailing zeros stay here, unlike in the floating-point path: 1200 gives "1200" with exponent
  // 3. FixedText lays out both forms alike.
  d.digits = std::to_string(magnitude);
  d.exponent = static_cast<int>(d.digits.size()) - 1;
  return d;
}

// The digits of a scientific to_chars result "d.ddde+XX".
Decimal DecimalFromScientific(std::string_view text) {
  Decimal d;
  if (!text.empty() && text.front() == '-') {
    d.negative = true;
    text.remove_prefix(1);
  }
  // The scientific form of a finite number always has an 'e', and both cuts below rely on it.
  // TryFormatValue therefore turns infinities and NaN into text before any Decimal is made.
  const size_t e = text.find('e');
  for (char c : text.substr(0, e)) {
    if (c != '.') d.digits += c;
  }
  const std::string_view exponentText = text.substr(e + 1);
  // from_chars reads a minus sign but rejects a plus, so the '+' of "e+20" has to be stepped over.
  const char* first = exponentText.data() + (exponentText.front() == '+' ? 1 : 0);
  std::from_chars(first, exponentText.data() + exponentText.size(), d.exponent);
  // Trailing zeros of the mantissa carry no information.
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// Shortest digits that read back as the same double.
Decimal DecimalFromDouble(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific);
  return DecimalFromScientific(std::string_view(buffer, result.ptr - buffer));
}

// Shortest digits that read back as the same float, so 0.35f reads "0.35", not its double
// expansion.
Decimal DecimalFromFloat(float value) {
  // The float overload of to_chars must be the one called: widened to double first, 0.35f would
  // come out as 0.3499999940395355.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific);
  return DecimalFromScientific(std::string_view(buffer, result.ptr - buffer));
}

// An empty string counts as zero too, which FixedText needs for its empty fraction when no
// decimals are asked for.
bool IsZero(const std::string& digits) { return digits.find_first_not_of('0') == std::string::npos; }

// Adds one unit in the last place of a digit string; may grow it by one digit.
void IncrementDigits(std::string& digits) {
  // Carries from the right: "199" becomes "200", stopping at the first digit that is not a nine.
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  // Reached when every digit was a nine and is now zero: "999" has become "000" and ends as
  // "1000".
  digits.insert(digits.begin(), '1');
}

// Rounds to significantDigits, half away from zero.
Decimal RoundSignificant(Decimal d, int significantDigits) {
  if (static_cast<int>(d.digits.size()) <= significantDigits) return d;
  // The first dropped digit alone decides. The digits hold the magnitude, so a tie moves away from
  // zero for either sign.
  const bool up = d.digits[significantDigits] >= '5';
  d.digits.resize(significantDigits);
  if (up) {
    IncrementDigits(d.digits);
    // The carry ran through all the digits: 99999995 to seven places becomes "10000000", one digit
    // too many. Dropping the last zero and raising the exponent keeps the value.
    if (static_cast<int>(d.digits.size()) > significantDigits) {
      d.digits.pop_back();
      ++d.exponent;
    }
  }
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

//-----------------------------------------------------------------------------
// [SECTION] Number layouts
//-----------------------------------------------------------------------------

std::string GroupThousands(const std::string& integerDigits) {
  std::string out;
  const size_t n = integerDigits.size();
  for (size_t i = 0; i < n; ++i) {
    // n - i digits are still to come, so a comma goes in wherever that count is a multiple of
    // three: 1234567 gets one before the 2 and one before the 5. The input must carry no sign.
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += integerDigits[i];
  }
  return out;
}

// Fixed notation with exactly `decimals` decimals, rounded half away from zero.
std::string FixedText(const Decimal& d, int decimals, bool grouped) {
  std::string integerPart;
  std::string fraction;
  // How many digits stand before the decimal point; zero or less means the value is below one.
  const int integerCount = d.exponent + 1;
  if (integerCount <= 0) {
    integerPart = "0";
    // Restores the zeros between the point and the first digit: 0.05 has count -1, so the fraction
    // is "0" + "5".
    fraction = std::string(static_cast<size_t>(-integerCount), '0') + d.digits;
  } else if (integerCount >= static_cast<int>(d.digits.size())) {
    // The digits end before the units place, so zeros fill the gap: "15" with exponent 3 becomes
    // "1500".
    integerPart = d.digits + std::string(static_cast<size_t>(integerCount) - d.digits.size(), '0');
  } else {
    integerPart = d.digits.substr(0, static_cast<size_t>(integerCount));
    fraction = d.digits.substr(static_cast<size_t>(integerCount));
  }
  if (static_cast<int>(fraction.size()) > decimals) {
    // Works on the shortest decimal digits, not the binary value, so 2.675 to two decimals gives
    // 2.68 although the stored double lies slightly below the tie.
    const bool up = fraction[static_cast<size_t>(decimals)] >= '5';
    fraction.resize(static_cast<size_t>(decimals));
    if (up) {
      // Both parts are joined so a carry can cross the point: 9.99 to one decimal goes from "99"
      // to "100" and splits into "10" and "0". The split counts from the right because the integer
      // part may have grown.
      std::string all = integerPart + fraction;
      IncrementDigits(all);
      integerPart = all.substr(0, all.size() - fraction.size());
      fraction = all.substr(all.size() - fraction.size());
    }
  } else {
    fraction.append(static_cast<size_t>(decimals) - fraction.size(), '0');
  }
  // A value that rounds to zero prints without a sign: "-0" on a score line helps no one.
  const bool negative = d.negative && !(IsZero(integerPart) && IsZero(fraction));
  std::string out = negative ? "-" : "";
  out += grouped ? GroupThousands(integerPart) : integerPart;
  if (decimals > 0) {
    out += '.';
    out += fraction;
  }
  return out;
}

// General notation: fixed for moderate exponents, else "1.5E+20".
std::string GeneralText(const Decimal& d, int scientificExponent) {
  if (IsZero(d.digits)) return "0";
  if (d.exponent >= -4 && d.exponent < scientificExponent) {
    // Just enough decimals to show every digit, so FixedText never rounds here: "12345" with
    // exponent 3 needs 1. Whole numbers such as "15" with exponent 3 would give -2, hence the
    // floor at 0.
    const int decimals = std::max(0, static_cast<int>(d.digits.size()) - 1 - d.exponent);
    return FixedText(d, decimals, false);
  }
  std::string out = d.negative ? "-" : "";
  out += d.digits.substr(0, 1);
  if (d.digits.size() > 1) {
    out += '.';
    out.append(d.digits, 1);
  }
  const int magnitude = std::abs(d.exponent);
  out += d.exponent < 0 ? "E-" : "E+";
  // The exponent has at least two digits: "1E-05", "1E+20", "1E+100".
  if (magnitude < 10) out += '0';
  out += std::to_string(magnitude);
  return out;
}

std::string NonFiniteText(double value) {
  // Has to come first: every comparison with NaN is false, so it would otherwise read "Infinity".
  if (std::isnan(value)) return "NaN";
  return value < 0 ? "-Infinity" : "Infinity";
}

// Reads "", "X" or "Xnn": the letter upper-cased and the precision (-1 when not given).
bool ParseSpec(std::string_view spec, char* letter, int* precision) {
  *letter = 0;
  *precision = -1;
  if (spec.empty()) return true;
  char c = spec.front();
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  *letter = c;
  const std::string_view digits = spec.substr(1);
  if (digits.empty()) return true;
  // Two digits at most, so "F100" is refused before its value is computed. Whether the letter
  // itself is known is left to TryFormatValue.
  if (digits.size() > 2) return false;
  int value = 0;
  for (char ch : digits) {
    if (ch < '0' || ch > '9') return false;
    value = value * 10 + (ch - '0');
  }
  if (value > kMaxPrecision) return false;
  *precision = value;
  return true;
}

// Turns one argument into text, without padding. An empty result means the spec does not fit the
// argument's kind; nothing is logged here, so each caller reports it in its own words.
std::optional<std::string> TryFormatValue(const FormatArg& arg, std::string_view spec) {
  if (arg.GetKind() == FormatArg::Kind::Text) return arg.Text();  // texts ignore number formats
  char letter = 0;
  int precision = -1;
  if (!ParseSpec(spec, &letter, &precision)) return std::nullopt;

  if (arg.GetKind() == FormatArg::Kind::Integer) {
    const Decimal d = DecimalFromInteger(arg.Integer());
    switch (letter) {
      case 0: return FixedText(d, 0, false);
      case 'D': {
        // For 'D' the precision is a minimum digit count that leaves out the sign, so the zeros go
        // in before the minus: -5 with "D3" gives "-005".
        std::string digits = d.digits;
        if (precision > static_cast<int>(digits.size())) digits.insert(0, precision - digits.size(), '0');
        if (d.negative) digits.insert(digits.begin(), '-');
        return digits;
      }
      case 'N': return FixedText(d, precision < 0 ? 2 : precision, true);
      case 'F': return FixedText(d, precision < 0 ? 2 : precision, false);
      default: return std::nullopt;
    }
  }

  const bool isFloat = arg.GetKind() == FormatArg::Kind::Float;
  const double value = arg.Real();
  // Checked before the value is looked at, so an unusable letter such as 'D' fails for NaN and
  // infinities as well.
  if (letter != 0 && letter != 'N' && letter != 'F') return std::nullopt;
  if (!std::isfinite(value)) return NonFiniteText(value);
  const Decimal d = isFloat ? DecimalFromFloat(static_cast<float>(value)) : DecimalFromDouble(value);
  switch (letter) {
    case 0:
      // Only the layout without a spec cuts a float to seven digits: 16777216f reads
      // "1.677722E+07" here but "16777216" with "F0".
      return isFloat ? GeneralText(RoundSignificant(d, kFloatSignificantDigits), kFloatScientificExponent)
                     : GeneralText(d, kDoubleScientificExponent);
    case 'N': return FixedText(d, precision < 0 ? 2 : precision, true);
    default: return FixedText(d, precision < 0 ? 2 : precision, false);
  }
}

//-----------------------------------------------------------------------------
// [SECTION] Placeholders
//-----------------------------------------------------------------------------

// One placeholder's inside, "index[,alignment][:spec]".
struct Placeholder {
  size_t index = 0;
  int alignment = 0;  // > 0 pads on the left, < 0 on the right
  // A view into the caller's pattern, valid only while that text lives.
  std::string_view spec;
};

bool ParseSmallNumber(std::string_view text, int limit, int* value) {
  // The length limit keeps the sum below within an int. Signs and blanks are refused too, so "{0,
  // 5}" is malformed.
  if (text.empty() || text.size() > 6) return false;
  int result = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    result = result * 10 + (c - '0');
  }
  if (result > limit) return false;
  *value = result;
  return true;
}

std::optional<Placeholder> ParsePlaceholder(std::string_view body) {
  Placeholder p;
  // The spec is split off first, so a comma after the colon belongs to it. "1,-8:F2" yields index
  // 1, alignment -8 and spec "F2".
  const size_t colon = body.find(':');
  if (colon != std::string_view::npos) {
    p.spec = body.substr(colon + 1);
    body = body.substr(0, colon);
  }
  const size_t comma = body.find(',');
  int index = 0;
  if (!ParseSmallNumber(body.substr(0, comma), 999999, &index)) return std::nullopt;
  p.index = static_cast<size_t>(index);
  if (comma != std::string_view::npos) {
    std::string_view alignText = body.substr(comma + 1);
    const bool left = !alignText.empty() && alignText.front() == '-';
    if (left) alignText.remove_prefix(1);
    int width = 0;
    if (!ParseSmallNumber(alignText, kMaxWidth, &width)) return std::nullopt;
    p.alignment = left ? -width : width;
  }
  return p;
}

// Pads to a width counted in code points, so Hangul pads like Latin letters.
void AppendAligned(std::string& out, const std::string& text, int alignment) {
  size_t codePoints = 0;
  for (unsigned char c : text) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted: three Hangul
    // syllables take nine bytes but count as 3, so width 5 adds two spaces.
    if ((c & 0xC0) != 0x80) ++codePoints;
  }
  const size_t width = static_cast<size_t>(std::abs(alignment));
  // The subtraction is unsigned, so text wider than the field must be caught first; it is then
  // written whole, never cut.
  const size_t pad = width > codePoints ? width - codePoints : 0;
  if (alignment > 0) out.append(pad, ' ');
  out += text;
  if (alignment < 0) out.append(pad, ' ');
}

void ReportError(std::string_view what, std::string_view pattern) {
  std::string line = "Format: ";
  line += what;
  line += " in pattern \"";
  line += pattern;
  line += "\"";
  Log::Error(line);
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Public entry points
//-----------------------------------------------------------------------------

std::string FormatSpan(std::string_view pattern, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(pattern.size() + 16);
  size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    if (c == '{') {
      if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
        out += '{';
        i += 2;
        continue;
      }
      // The first '}' ends the placeholder, so a spec cannot contain one.
      const size_t close = pattern.find('}', i + 1);
      if (close == std::string_view::npos) {
        ReportError("unclosed placeholder at position " + std::to_string(i), pattern);
        // With no closing brace there is no place to resume, so the rest of the pattern is dropped
        // and the text built so far is returned.
        break;
      }
      const std::string_view body = pattern.substr(i + 1, close - i - 1);
      // Moved past the placeholder before any check, so each error below can simply continue: the
      // bad placeholder leaves no text and the rest is still formatted.
      i = close + 1;
      const std::optional<Placeholder> p = ParsePlaceholder(body);
      if (!p) {
        ReportError("malformed placeholder \"{" + std::string(body) + "}\"", pattern);
        continue;
      }
      if (p->index >= args.size()) {
        ReportError("argument " + std::to_string(p->index) + " missing (" + std::to_string(args.size()) + " given)",
                    pattern);
        continue;
      }
      const std::optional<std::string> text = TryFormatValue(args[p->index], p->spec);
      if (!text) {
        ReportError("unusable format \"" + std::string(p->spec) + "\" for argument " + std::to_string(p->index),
                    pattern);
        continue;
      }
      AppendAligned(out, *text, p->alignment);
    } else if (c == '}') {
      if (i + 1 < pattern.size() && pattern[i + 1] == '}') {
        i += 2;
      } else {
        // A lone brace is logged yet still printed, the same single '}' that "}}" gives.
        ReportError("unmatched '}' at position " + std::to_string(i), pattern);
        ++i;
      }
      out += '}';
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

std::string Format(std::string_view pattern, std::initializer_list<FormatArg> args) {
  // The span only borrows the list's array, which lives until this call returns.
  return FormatSpan(pattern, std::span<const FormatArg>(args.begin(), args.size()));
}

std::string FormatNumber(const FormatArg& value, std::string_view spec) {
  std::optional<std::string> text = TryFormatValue(value, spec);
  if (!text) {
    Log::Error("FormatNumber: unusable format \"" + std::string(spec) + "\"");
    // Failure gives an empty string, which differs from every number layout, since those hold at
    // least one character.
    return {};
  }
  return *std::move(text);
}

// Wrapping the value in a FormatArg selects the overload above; passed bare, it would call this
// same function again without end.
std::string FormatNumber(long long value, std::string_view spec) { return FormatNumber(FormatArg(value), spec); }

std::string FormatNumber(int value, std::string_view spec) { return FormatNumber(FormatArg(value), spec); }

std::string FormatNumber(double value, std::string_view spec) { return FormatNumber(FormatArg(value), spec); }

}  // namespace deepdrill::platform

// Index
//   [SECTION] Calendar helpers  - civil fields from and to a day count, digit and name readers
//   [SECTION] Fields and arithmetic
//   [SECTION] Formatting
//   [SECTION] Parsing           - strict custom formats and ISO 8601

#include "platform/DateTime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ostream>

namespace deepdrill::platform {

namespace {

//-----------------------------------------------------------------------------
// [SECTION] Calendar helpers
//-----------------------------------------------------------------------------

constexpr std::int64_t kMsPerSecond = 1000;
// The multipliers are 64-bit, so multiplying an int field by one of them is done in 64 bits; an
// hour count times kMsPerHour would soon overflow an int.
constexpr std::int64_t kMsPerMinute = 60 * kMsPerSecond;
constexpr std::int64_t kMsPerHour = 60 * kMsPerMinute;
constexpr std::int64_t kMsPerDay = 24 * kMsPerHour;
// The range the calendar library represents; FromCivil clamps years into it.
constexpr int kMinYear = -32767;
constexpr int kMaxYear = 32767;

constexpr const char* kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
// Sunday comes first so that the index equals what DayOfWeek() returns; ToString and ParseExact
// both rely on that order.
constexpr const char* kDayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Division rounding towards minus infinity, where C++ rounds towards zero. For -1 / kMsPerDay the
// quotient is 0 with remainder -1; the signs differ, so it becomes -1, the day before the epoch. b
// must not be 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
  using namespace std::chrono;
  const sys_days d{year_month_day{std::chrono::year{static_cast<int>(year)}, std::chrono::month{month},
                                  std::chrono::day{day}}};
  return d.time_since_epoch().count();
}

// Calendar fields of one instant; month and day count from 1, so name tables are indexed with
// month - 1.
struct Civil {
  int year, month, day, hour, minute, second, millisecond;
};

// Splits off whole days first, then peels hours, minutes and seconds from the rest. The floor
// keeps inDay within 0..86399999 before 1970 too: ms = -1 gives day -1 and inDay 86399999, which
// is 1969-12-31 23:59:59.999.
Civil ToCivil(std::int64_t ms) {
  using namespace std::chrono;
  const std::int64_t dayCount = FloorDiv(ms, kMsPerDay);
  std::int64_t inDay = ms - dayCount * kMsPerDay;
  const year_month_day ymd{sys_days{days{dayCount}}};
  Civil c{};
  c.year = static_cast<int>(ymd.year());
  c.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  c.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  c.hour = static_cast<int>(inDay / kMsPerHour);
  inDay %= kMsPerHour;
  c.minute = static_cast<int>(inDay / kMsPerMinute);
  inDay %= kMsPerMinute;
  c.second = static_cast<int>(inDay / kMsPerSecond);
  c.millisecond = static_cast<int>(inDay % kMsPerSecond);
  return c;
}

// Rounds to the nearest millisecond, halves away from zero, so 0.25 seconds gives 250 and 1.5 days
// gives 129600000. The product must fit 64 bits.
std::int64_t RoundToMs(double amount, std::int64_t msPerUnit) {
  return static_cast<std::int64_t>(std::llround(amount * static_cast<double>(msPerUnit)));
}

// width counts digits without the sign: -5 at width 2 gives "-05". A longer number is written
// whole, never cut.
void AppendPadded(std::string& out, long long value, int width) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
  if (value < 0) out += '-';
  out += digits;
}

// ToString and ParseExact share this set, and other characters are literals to both. A letter
// added here needs a case in both switches, or it would fall to their default and print or read
// nothing.
bool IsFieldLetter(char c) {
  return c == 'y' || c == 'M' || c == 'd' || c == 'H' || c == 'h' || c == 'm' || c == 's' || c == 'f' || c == 't';
}

// Counts the equal characters starting at i, which must be inside format; the result is at least
// 1, so callers move forward.
size_t RunLength(std::string_view format, size_t i) {
  size_t n = 1;
  while (i + n < format.size() && format[i + n] == format[i]) ++n;
  return n;
}

// Reads between minDigits and maxDigits ASCII digits at text[pos], greedily.
bool ReadDigits(std::string_view text, size_t& pos, size_t minDigits, size_t maxDigits, int* value) {
  if (maxDigits > 9) return false;  // more would not fit an int
  size_t n = 0;
  int result = 0;
  while (n < maxDigits && pos + n < text.size() && text[pos + n] >= '0' && text[pos + n] <= '9') {
    result = result * 10 + (text[pos + n] - '0');
    ++n;
  }
  // Too few digits leave pos and *value as they were, since both are written only after this test.
  if (n < minDigits) return false;
  pos += n;
  *value = result;
  return true;
}

// Folds ASCII letters only, independent of the locale. The sizes are compared first, so std::equal
// cannot run past the end of b.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// Matches one of names (whole or first three letters) at text[pos]; returns its index or -1.
int ReadName(std::string_view text, size_t& pos, const char* const* names, int count, bool abbreviated) {
  for (int i = 0; i < count; ++i) {
    std::string_view name = names[i];
    if (abbreviated) name = name.substr(0, 3);
    // Near the end of text substr yields a shorter view, which fails on size. Taking the first
    // match is enough, as no two names in a table share their first three letters.
    if (EqualsIgnoreCase(text.substr(pos, name.size()), name)) {
      pos += name.size();
      return i;
    }
  }
  return -1;
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Fields and arithmetic
//-----------------------------------------------------------------------------

DateTime DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  // Months outside 1..12 carry into the year. Month 14 of 2023 has index 13, which adds one year
  // and leaves index 1, February 2024; month 0 has index -1 and becomes December of the year
  // before.
  std::int64_t y = year;
  std::int64_t monthIndex = static_cast<std::int64_t>(month) - 1;
  y += FloorDiv(monthIndex, 12);
  monthIndex -= FloorDiv(monthIndex, 12) * 12;
  y = std::clamp<std::int64_t>(y, kMinYear, kMaxYear);
  // The day is added as an offset from the first of the month, so it may run over: 31 April
  // becomes 1 May, and day 0 the last day of the month before.
  const std::int64_t dayCount = DaysFromCivil(y, static_cast<unsigned>(monthIndex + 1), 1) + (day - 1LL);
  DateTime t;
  // The time fields are summed unchecked and carry likewise: hour 25 is 01:00 on the next day.
  t.milliseconds_ = dayCount * kMsPerDay + hour * kMsPerHour + minute * kMsPerMinute + second * kMsPerSecond +
                    millisecond;
  return t;
}

DateTime DateTime::FromMillisecondsSinceEpoch(std::int64_t milliseconds) {
  DateTime t;
  t.milliseconds_ = milliseconds;
  return t;
}

bool DateTime::IsValidCivil(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  // Checked before the calendar types are built, so the month cast to unsigned below is known to
  // be 1..12.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  // The month's real last day, leap years included: 29 February passes for 2024 and fails for
  // 2023.
  const std::chrono::year_month_day_last last{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                                              std::chrono::last};
  if (static_cast<unsigned>(day) > static_cast<unsigned>(last.day())) return false;
  // Second 60 is refused, so a leap second is not a valid time here.
  return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 && millisecond >= 0 &&
         millisecond < 1000;
}

DateTime DateTime::CalendarStart() { return FromCivil(1, 1, 1); }

// The last millisecond of the year 9999, matching the highest year IsValidCivil accepts.
DateTime DateTime::CalendarEnd() { return FromCivil(9999, 12, 31, 23, 59, 59, 999); }

DateTime DateTime::ClampedToCalendar() const { return std::clamp(*this, CalendarStart(), CalendarEnd()); }

// Each of these getters splits the whole instant again; code that needs several fields at once
// does better with one ToCivil, as ToString does.
int DateTime::Year() const { return ToCivil(milliseconds_).year; }
int DateTime::Month() const { return ToCivil(milliseconds_).month; }
int DateTime::Day() const { return ToCivil(milliseconds_).day; }
int DateTime::Hour() const { return ToCivil(milliseconds_).hour; }
int DateTime::Minute() const { return ToCivil(milliseconds_).minute; }
int DateTime::Second() const { return ToCivil(milliseconds_).second; }
int DateTime::Millisecond() const { return ToCivil(milliseconds_).millisecond; }

int DateTime::DayOfWeek() const {
  // 1970-01-01 was a Thursday.
  const std::int64_t dayCount = FloorDiv(milliseconds_, kMsPerDay);
  // Day 0 gives 4, Thursday. The remainder can be negative before 1970, hence the second step: day
  // -5 gives -1, then 6, Saturday.
  return static_cast<int>(((dayCount + 4) % 7 + 7) % 7);
}

// Flooring takes an instant before 1970 back to its own midnight; plain division would move it
// forward to the next one.
DateTime DateTime::Date() const { return FromMillisecondsSinceEpoch(FloorDiv(milliseconds_, kMsPerDay) * kMsPerDay); }

// A day is a fixed 24 hours, and fractions are allowed: 0.5 adds twelve hours.
DateTime DateTime::AddDays(double days) const { return AddMilliseconds(RoundToMs(days, kMsPerDay)); }
DateTime DateTime::AddHours(double hours) const { return AddMilliseconds(RoundToMs(hours, kMsPerHour)); }
DateTime DateTime::AddMinutes(double minutes) const { return AddMilliseconds(RoundToMs(minutes, kMsPerMinute)); }
DateTime DateTime::AddSeconds(double seconds) const { return AddMilliseconds(RoundToMs(seconds, kMsPerSecond)); }
DateTime DateTime::AddMilliseconds(std::int64_t milliseconds) const {
  return FromMillisecondsSinceEpoch(milliseconds_ + milliseconds);
}

// The subtraction is done in whole milliseconds before converting, so no precision is lost on
// large instants. The result is negative when earlier is in fact the later one.
double DateTime::TotalSecondsSince(DateTime earlier) const {
  return static_cast<double>(milliseconds_ - earlier.milliseconds_) / static_cast<double>(kMsPerSecond);
}

double DateTime::TotalDaysSince(DateTime earlier) const {
  return static_cast<double>(milliseconds_ - earlier.milliseconds_) / static_cast<double>(kMsPerDay);
}

//-----------------------------------------------------------------------------
// [SECTION] Formatting
//-----------------------------------------------------------------------------

std::string DateTime::ToString(std::string_view format) const {
  const Civil c = ToCivil(milliseconds_);
  // Hours 0 and 12 both show as 12, and 13 shows as 1.
  const int hour12 = c.hour % 12 == 0 ? 12 : c.hour % 12;
  std::string out;
  for (size_t i = 0; i < format.size();) {
    const char ch = format[i];
    // Quoted text is copied as it stands, backslashes included, up to the same quote character.
    // Without a closing quote it runs to the end of the format; i then passes the end and the loop
    // stops.
    if (ch == '\'' || ch == '"') {
      const size_t close = format.find(ch, i + 1);
      const size_t end = close == std::string_view::npos ? format.size() : close;
      out += format.substr(i + 1, end - i - 1);
      i = end + 1;
      continue;
    }
    if (ch == '\\') {
      // A backslash at the very end of the format prints nothing.
      if (i + 1 < format.size()) out += format[i + 1];
      i += 2;
      continue;
    }
    if (!IsFieldLetter(ch)) {
      out += ch;
      ++i;
      continue;
    }
    const int n = static_cast<int>(RunLength(format, i));
    i += static_cast<size_t>(n);
    switch (ch) {
      // One or two letters print the year within its century, so 2005 is "5" for y and "05" for
      // yy; longer runs print the full year padded to the run's length.
      case 'y': AppendPadded(out, n <= 2 ? c.year % 100 : c.year, n == 1 ? 1 : n); break;
      case 'M':
        if (n >= 3) {
          out += n == 3 ? std::string_view(kMonthNames[c.month - 1]).substr(0, 3) : kMonthNames[c.month - 1];
        } else {
          AppendPadded(out, c.month, n);
        }
        break;
      case 'd':
        if (n >= 3) {
          out += n == 3 ? std::string_view(kDayNames[DayOfWeek()]).substr(0, 3) : kDayNames[DayOfWeek()];
        } else {
          AppendPadded(out, c.day, n);
        }
        break;
      // Longer runs of the time letters print like two, whereas ParseExact refuses them.
      case 'H': AppendPadded(out, c.hour, std::min(n, 2)); break;
      case 'h': AppendPadded(out, hour12, std::min(n, 2)); break;
      case 'm': AppendPadded(out, c.minute, std::min(n, 2)); break;
      case 's': AppendPadded(out, c.second, std::min(n, 2)); break;
      case 'f': {
        std::string digits;
        AppendPadded(digits, c.millisecond, 3);
        // The run length sets the number of decimals, cutting rather than rounding: 45 ms is
        // "045", which becomes "04" for ff and "04500" for fffff.
        digits.resize(static_cast<size_t>(n), '0');
        out += digits;
        break;
      }
      case 't': out += n == 1 ? (c.hour < 12 ? "A" : "P") : (c.hour < 12 ? "AM" : "PM"); break;
      default: break;
    }
  }
  return out;
}

//-----------------------------------------------------------------------------
// [SECTION] Parsing
//-----------------------------------------------------------------------------

std::optional<DateTime> DateTime::ParseExact(std::string_view text, std::string_view format) {
  // Fields the format doesn't mention keep these values, so "HH:mm" yields a time on 0001-01-01.
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
  // -1 marks a field that was not read; the checks after the loop depend on it.
  int weekDay = -1;
  int hour12 = -1;
  int afternoon = -1;
  size_t pos = 0;
  for (size_t i = 0; i < format.size();) {
    const char ch = format[i];
    if (ch == '\'' || ch == '"' || ch == '\\' || !IsFieldLetter(ch)) {
      std::string_view literal;
      if (ch == '\'' || ch == '"') {
        const size_t close = format.find(ch, i + 1);
        const size_t end = close == std::string_view::npos ? format.size() : close;
        literal = format.substr(i + 1, end - i - 1);
        i = end + 1;
      } else if (ch == '\\') {
        literal = format.substr(i + 1, 1);
        i += 2;
      } else {
        literal = format.substr(i, 1);
        ++i;
      }
      // Literals must match exactly, case included, unlike names and AM/PM markers.
      if (text.substr(pos, literal.size()) != literal) return std::nullopt;
      pos += literal.size();
      continue;
    }
    const size_t n = RunLength(format, i);
    i += n;
    // Two or more letters ask for exactly that many digits; one letter takes one or two.
    const size_t minDigits = n == 1 ? 1 : n;
    const size_t maxDigits = n == 1 ? 2 : n;
    bool ok = true;
    switch (ch) {
      case 'y':
        ok = ReadDigits(text, pos, minDigits, maxDigits, &year);
        // Short years land in 2000..2099: "99" reads as 2099.
        if (ok && n <= 2) year += 2000;
        break;
      case 'M':
        if (n >= 3) {
          // ReadName's -1 for no match turns into month 0, which the next line rejects.
          month = ReadName(text, pos, kMonthNames, 12, n == 3) + 1;
          ok = month > 0;
        } else {
          ok = ReadDigits(text, pos, minDigits, maxDigits, &month);
        }
        break;
      case 'd':
        if (n >= 3) {
          // The weekday can't be judged yet, as the date may follow it; it is compared once the
          // date is complete.
          weekDay = ReadName(text, pos, kDayNames, 7, n == 3);
          ok = weekDay >= 0;
        } else {
          ok = ReadDigits(text, pos, minDigits, maxDigits, &day);
        }
        break;
      case 'H': ok = n <= 2 && ReadDigits(text, pos, minDigits, maxDigits, &hour); break;
      case 'h': ok = n <= 2 && ReadDigits(text, pos, minDigits, maxDigits, &hour12); break;
      case 'm': ok = n <= 2 && ReadDigits(text, pos, minDigits, maxDigits, &minute); break;
      case 's': ok = n <= 2 && ReadDigits(text, pos, minDigits, maxDigits, &second); break;
      case 'f': {
        int fraction = 0;
        ok = ReadDigits(text, pos, n, n, &fraction);
        if (ok) {
          // Scale to milliseconds; digits past the third are dropped.
          for (size_t k = n; k < 3; ++k) fraction *= 10;
          // "5" for f becomes 500 above, and "1239" for ffff becomes 123 here.
          for (size_t k = 3; k < n; ++k) fraction /= 10;
          millisecond = fraction;
        }
        break;
      }
      case 't': {
        const std::string_view am = n == 1 ? "A" : "AM";
        const std::string_view pm = n == 1 ? "P" : "PM";
        if (EqualsIgnoreCase(text.substr(pos, am.size()), am)) {
          afternoon = 0;
        } else if (EqualsIgnoreCase(text.substr(pos, pm.size()), pm)) {
          afternoon = 1;
        } else {
          ok = false;
        }
        // Both markers have the same length, so am.size() serves for either.
        pos += am.size();
        break;
      }
      default: break;
    }
    if (!ok) return std::nullopt;
  }
  // Text left over after the format is used up makes the parse fail.
  if (pos != text.size()) return std::nullopt;
  if (hour12 >= 0) {
    if (hour12 < 1 || hour12 > 12) return std::nullopt;
    // Turns 12 into 0 before adding the afternoon: 12 AM is 0, 12 PM is 12, 1 PM is 13. Without a
    // marker the hour counts as morning. This replaces an hour read through H.
    hour = hour12 % 12 + (afternoon == 1 ? 12 : 0);
  } else if (afternoon >= 0) {
    // A 24-hour field with a marker: the marker must agree with it.
    if ((hour >= 12) != (afternoon == 1)) return std::nullopt;
  }
  // Has to come before FromCivil, which would quietly carry 30 February into March.
  if (!IsValidCivil(year, month, day, hour, minute, second, millisecond)) return std::nullopt;
  const DateTime result = FromCivil(year, month, day, hour, minute, second, millisecond);
  if (weekDay >= 0 && weekDay != result.DayOfWeek()) return std::nullopt;
  return result;
}

std::optional<DateTime> DateTime::ParseIso8601(std::string_view text) {
  // The Z is accepted and dropped without shifting the time. Numeric offsets such as +02:00 are
  // not accepted.
  const bool utcMarker = !text.empty() && text.back() == 'Z';
  if (utcMarker) text.remove_suffix(1);
  // Ten characters can only be a plain date, and a date alone may not carry a Z.
  if (text.size() == 10) return utcMarker ? std::nullopt : ParseExact(text, "yyyy-MM-dd");
  const size_t dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  std::optional<DateTime> base;
  // The length picks the format: 16 characters end at the minutes, 19 at the seconds. Other
  // lengths leave base empty and are refused.
  if (whole.size() == 16) {
    base = ParseExact(whole, "yyyy-MM-dd'T'HH:mm");
  } else if (whole.size() == 19) {
    base = ParseExact(whole, "yyyy-MM-dd'T'HH:mm:ss");
  }
  if (!base) return std::nullopt;
  if (dot == std::string_view::npos) return base;
  if (whole.size() != 19) return std::nullopt;  // a fraction belongs to the seconds
  const std::string_view fraction = text.substr(dot + 1);
  if (fraction.empty() || fraction.size() > 9) return std::nullopt;
  int millisecond = 0;
  int scale = 100;
  for (char c : fraction) {
    if (c < '0' || c > '9') return std::nullopt;
    // scale runs 100, 10, 1, then 0, so ".12" gives 120 and ".1239" gives 123. Digits past the
    // third add nothing but must still be digits.
    millisecond += (c - '0') * scale;
    scale /= 10;
  }
  return base->AddMilliseconds(millisecond);
}

std::ostream& operator<<(std::ostream& out, const DateTime& t) { return out << t.ToString("yyyy-MM-dd HH:mm:ss.fff"); }

}  // namespace deepdrill::platform

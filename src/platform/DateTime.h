#pragma once
// A civil date-time on the wall clock: no time zone, Gregorian calendar, millisecond
// resolution. The game stores dates as digit strings ("yyyyMMdd", "yyyyMMddHHmmss"), so
// formatting and strict parsing live here too.

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace deepdrill::platform {

/// A wall-clock moment, held as milliseconds since 1970-01-01 00:00:00 of the same clock
/// (also the value of a default-constructed one).
struct DateTime {
  /// The moment of the given civil fields; out-of-range fields carry over (month 13 is
  /// January of the next year, day 0 the last day of the previous month).
  static DateTime FromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                            int millisecond = 0);
  /// The moment that many milliseconds after 1970-01-01 00:00:00.
  static DateTime FromMillisecondsSinceEpoch(std::int64_t milliseconds);
  /// True when the fields name a real moment (month 1-12, day within its month, hour 0-23 ...).
  static bool IsValidCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                           int millisecond = 0);

  /// The first moment the calendar's four-digit years hold: 0001-01-01 00:00:00.
  static DateTime CalendarStart();
  /// The last one: 9999-12-31 23:59:59.999.
  static DateTime CalendarEnd();
  /// This moment held between CalendarStart and CalendarEnd, so a date written from it
  /// in any of the digit formats reads back.
  DateTime ClampedToCalendar() const;

  /// Milliseconds since 1970-01-01 00:00:00.
  std::int64_t MillisecondsSinceEpoch() const { return milliseconds_; }
  /// Civil year, Gregorian (1-9999 for every parsed date).
  int Year() const;
  /// Month of the year, 1-12.
  int Month() const;
  /// Day of the month, 1-31.
  int Day() const;
  /// Hour of the day, 0-23.
  int Hour() const;
  /// Minute of the hour, 0-59.
  int Minute() const;
  /// Second of the minute, 0-59.
  int Second() const;
  /// Millisecond of the second, 0-999.
  int Millisecond() const;
  /// 0 for Sunday up to 6 for Saturday.
  int DayOfWeek() const;

  /// Midnight at the start of this moment's day.
  DateTime Date() const;
  /// This moment shifted by a signed number of days, rounded to the nearest millisecond.
  DateTime AddDays(double days) const;
  /// This moment shifted by a signed number of hours, rounded to the nearest millisecond.
  DateTime AddHours(double hours) const;
  /// This moment shifted by a signed number of minutes, rounded to the nearest millisecond.
  DateTime AddMinutes(double minutes) const;
  /// This moment shifted by a signed number of seconds, rounded to the nearest millisecond.
  DateTime AddSeconds(double seconds) const;
  /// This moment shifted by a signed number of milliseconds.
  DateTime AddMilliseconds(std::int64_t milliseconds) const;

  /// This minus earlier, in seconds (negative when earlier is later).
  double TotalSecondsSince(DateTime earlier) const;
  /// This minus earlier, in days.
  double TotalDaysSince(DateTime earlier) const;

  /// Custom format: yyyy yy MM M dd d HH H hh h mm m ss s fff ff f tt; 'quoted' text and
  /// \x are literal, every other character is copied ("yyyy-MM-ddTHH:mm:ss.fffZ").
  std::string ToString(std::string_view format) const;
  /// Strict parse of text laid out exactly as format (the tokens of ToString; yy reads as
  /// 20yy): exact length, digits where digits go, a real calendar moment; else nullopt.
  static std::optional<DateTime> ParseExact(std::string_view text, std::string_view format);
  /// "2026-12-22", "2026-12-22T10:00:00" with an optional fraction (".5", ".123") and an
  /// optional "Z" (taken as given: no zone shift); anything else is nullopt.
  static std::optional<DateTime> ParseIso8601(std::string_view text);

  /// Earlier moments order first.
  auto operator<=>(const DateTime&) const = default;

 private:
  std::int64_t milliseconds_ = 0;
};

/// Writes t as "yyyy-MM-dd HH:mm:ss.fff" (log lines, test messages).
std::ostream& operator<<(std::ostream& out, const DateTime& t);

}  // namespace deepdrill::platform

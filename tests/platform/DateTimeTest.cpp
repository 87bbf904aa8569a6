/*
 * Checks DateTime as calendar, text and arithmetic, down to the millisecond. Civil fields are read
 * back first, since the later tests build their moments with FromCivil. Formatting and strict
 * parsing are then run against each other, followed by ISO 8601 text, sums and differences, and
 * the limits of years 1 to 9999. Tables hold the cases, and the failure text names the one that
 * broke.
 */
#include "platform/DateTime.h"

#include <gtest/gtest.h>

namespace deepdrill::platform {
namespace {

// Keeps every field down to the millisecond, so comparing two of these texts compares the whole
// moments.
std::string Iso(DateTime t) { return t.ToString("yyyy-MM-dd HH:mm:ss.fff"); }

TEST(DateTimeTest, CivilFieldsAndFormats) {
  const DateTime t = DateTime::FromCivil(2026, 12, 22, 9, 5, 7, 45);
  EXPECT_EQ(t.Year(), 2026);
  EXPECT_EQ(t.Month(), 12);
  EXPECT_EQ(t.Day(), 22);
  EXPECT_EQ(t.Hour(), 9);
  EXPECT_EQ(t.Minute(), 5);
  EXPECT_EQ(t.Second(), 7);
  EXPECT_EQ(t.Millisecond(), 45);
  // Tuesday as 2 fits a week that counts from Sunday as 0.
  EXPECT_EQ(t.DayOfWeek(), 2);  // a Tuesday

  struct Case {
    const char* format;
    const char* expected;
  };
  // A single letter writes no leading zero and a doubled one pads to two digits. Fractions are
  // cut, not rounded: 45 ms is 045 as fff and 0 as f. Quotes and a backslash keep pattern letters
  // as plain text, and T and Z stand for themselves.
  const Case cases[] = {
      {"yyyyMMdd", "20261222"},
      {"yyyyMMddHHmmss", "20261222090507"},
      {"yyyy-MM-dd HH:mm:ss", "2026-12-22 09:05:07"},
      {"yyyy-MM-ddTHH:mm:ss.fffZ", "2026-12-22T09:05:07.045Z"},
      {"yy/M/d H:m:s f", "26/12/22 9:5:7 0"},
      {"ddd, dd MMM yyyy", "Tue, 22 Dec 2026"},
      {"dddd MMMM", "Tuesday December"},
      {"h:mm tt", "9:05 AM"},
      {"'yyyy' \\d yyyy", "yyyy d 2026"},
  };
  for (const Case& c : cases) EXPECT_EQ(t.ToString(c.format), c.expected) << c.format;
  // The 12-hour clock has no hour 0, so both noon and midnight are written as 12 and only the AM
  // or PM mark tells them apart.
  EXPECT_EQ(DateTime::FromCivil(2026, 1, 1, 12).ToString("hh tt"), "12 PM");
  EXPECT_EQ(DateTime::FromCivil(2026, 1, 1, 0).ToString("hh tt"), "12 AM");
}

TEST(DateTimeTest, FormatThenParseRoundTrips) {
  const DateTime moments[] = {
      DateTime::FromCivil(2026, 12, 22, 23, 59, 59, 999), DateTime::FromCivil(2024, 2, 29, 0, 0, 0, 1),
      DateTime::FromCivil(1969, 7, 20, 20, 17, 40), DateTime::FromCivil(1, 1, 1), DateTime::FromCivil(9999, 12, 31, 12)};
  struct Layout {
    const char* format;
    std::int64_t resolutionMs;  // what the format keeps of a moment
  };
  // The last layout has a 12-hour clock, so it loses nothing only because tt carries the half of
  // the day.
  const Layout layouts[] = {{"yyyyMMdd", 86400000},
                            {"yyyyMMddHHmmss", 1000},
                            {"yyyy-MM-dd HH:mm:ss.fff", 1},
                            {"yyyy-MM-ddTHH:mm:ss.fffZ", 1},
                            {"ddd dd MMMM yyyy hh:mm:ss.fff tt", 1}};
  for (const DateTime& t : moments) {
    for (const Layout& layout : layouts) {
      const std::string text = t.ToString(layout.format);
      const std::optional<DateTime> back = DateTime::ParseExact(text, layout.format);
      // Must stop the test here, because the empty optional would be dereferenced below.
      ASSERT_TRUE(back.has_value()) << text << " with " << layout.format;
      const std::int64_t ms = t.MillisecondsSinceEpoch();
      // Rounds down to the layout's resolution, also before 1970, where ms is negative and % gives
      // a negative rest. For 20 July 1969 20:17:40 with whole days the rest is -13340000; adding
      // 86400000 makes it 73060000, the time since that midnight. Subtracting the bare rest would
      // land on the next midnight instead.
      const std::int64_t kept = ms - (ms % layout.resolutionMs + layout.resolutionMs) % layout.resolutionMs;
      EXPECT_EQ(*back, DateTime::FromMillisecondsSinceEpoch(kept)) << text << " with " << layout.format;
    }
  }
}

// Parsing never carries a field over, unlike FromCivil, which turns month 13 into January of the
// next year. Even a day name is checked against the date and not just read past.
TEST(DateTimeTest, StrictParseRejectsAnythingOffTheFormat) {
  struct Case {
    const char* text;
    const char* format;
  };
  const Case cases[] = {
      {"2026132", "yyyyMMdd"},               // too short
      {"20261301", "yyyyMMdd"},              // month 13
      {"20260230", "yyyyMMdd"},              // 30 February
      {"20250229", "yyyyMMdd"},              // 29 February of a common year
      {"20260100", "yyyyMMdd"},              // day 0
      {"abcdefgh", "yyyyMMdd"},              // no digits
      {"2026-101", "yyyyMMdd"},              // a sign where digits go
      {"", "yyyyMMdd"},                      // empty
      {"202601011", "yyyyMMdd"},             // trailing digit
      {"2026-1-01", "yyyy-MM-dd"},           // one-digit month
      {"2026/01/01", "yyyy-MM-dd"},          // other separators
      {"2026010112000", "yyyyMMddHHmmss"},   // one digit short
      {"20260101240000", "yyyyMMddHHmmss"},  // hour 24
      {"20260101126000", "yyyyMMddHHmmss"},  // minute 60
      {"00000101", "yyyyMMdd"},              // year 0
      {"Mon 2026-12-22", "ddd yyyy-MM-dd"},  // that day is a Tuesday
      {"13 PM", "hh tt"},                    // no 13 on a 12-hour clock
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(DateTime::ParseExact(c.text, c.format).has_value()) << '"' << c.text << "\" with " << c.format;
  }
  EXPECT_EQ(DateTime::ParseExact("20240229", "yyyyMMdd"), DateTime::FromCivil(2024, 2, 29));
  // The one-letter patterns accept a single digit, which MM and dd refuse in the table above.
  EXPECT_EQ(DateTime::ParseExact("2026-1-5", "yyyy-M-d"), DateTime::FromCivil(2026, 1, 5));
}

TEST(DateTimeTest, Iso8601) {
  struct Case {
    const char* text;
    std::optional<DateTime> expected;
  };
  // The Z may be there or not and changes nothing in the result, while a numeric offset is refused
  // rather than converted. Seconds may be left out, but a fraction needs them and a Z needs a
  // time. Digits past the millisecond are cut: .1234567 gives 123, and .5 gives 500.
  const Case cases[] = {
      {"2026-12-22T10:00:00", DateTime::FromCivil(2026, 12, 22, 10)},
      {"2026-12-22T10:00:00Z", DateTime::FromCivil(2026, 12, 22, 10)},
      {"2024-03-01T23:59:59.999Z", DateTime::FromCivil(2024, 3, 1, 23, 59, 59, 999)},
      {"2024-03-01T23:59:59.5", DateTime::FromCivil(2024, 3, 1, 23, 59, 59, 500)},
      {"2024-03-01T23:59:59.1234567Z", DateTime::FromCivil(2024, 3, 1, 23, 59, 59, 123)},
      {"2026-12-22T10:30", DateTime::FromCivil(2026, 12, 22, 10, 30)},
      {"2026-12-22", DateTime::FromCivil(2026, 12, 22)},
      {"2026-12-22Z", std::nullopt},
      {"2026-12-22 10:00:00", std::nullopt},
      {"2026-12-22T10:00:00+09:00", std::nullopt},
      {"2026-12-22T10:00:00.", std::nullopt},
      {"2026-12-22T10:00:00.12a", std::nullopt},
      {"2026-12-22T10:30.5", std::nullopt},
      {"2026-02-30T10:00:00", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(DateTime::ParseIso8601(c.text), c.expected) << c.text;
}

TEST(DateTimeTest, ArithmeticAcrossMonthYearAndLeapDay) {
  struct Case {
    // Used only in the failure text; the sum itself is already worked out in the table.
    DateTime start;
    DateTime actual;
    const char* expected;
  };
  const DateTime jan31 = DateTime::FromCivil(2026, 1, 31, 8, 30);
  const DateTime dec31 = DateTime::FromCivil(2026, 12, 31, 23, 59, 59);
  const DateTime feb28Leap = DateTime::FromCivil(2024, 2, 28, 12);
  const DateTime feb28 = DateTime::FromCivil(2025, 2, 28, 12);
  const DateTime mar1 = DateTime::FromCivil(2026, 3, 1);
  // One hour before the epoch is -3600000 ms, so adding two hours crosses zero to 3600000, which
  // is 01:00 on the first day of 1970.
  const DateTime beforeEpoch = DateTime::FromCivil(1969, 12, 31, 23);
  const Case cases[] = {
      {jan31, jan31.AddDays(1), "2026-02-01 08:30:00.000"},
      {dec31, dec31.AddDays(1), "2027-01-01 23:59:59.000"},
      {dec31, dec31.AddSeconds(1), "2027-01-01 00:00:00.000"},
      {feb28Leap, feb28Leap.AddDays(1), "2024-02-29 12:00:00.000"},
      {feb28Leap, feb28Leap.AddDays(2), "2024-03-01 12:00:00.000"},
      {feb28, feb28.AddDays(1), "2025-03-01 12:00:00.000"},
      {mar1, mar1.AddDays(-1), "2026-02-28 00:00:00.000"},
      {mar1, mar1.AddDays(365), "2027-03-01 00:00:00.000"},
      {mar1, mar1.AddDays(0.5), "2026-03-01 12:00:00.000"},
      {mar1, mar1.AddHours(-1.5), "2026-02-28 22:30:00.000"},
      {mar1, mar1.AddMinutes(90), "2026-03-01 01:30:00.000"},
      {mar1, mar1.AddSeconds(-0.25), "2026-02-28 23:59:59.750"},
      {beforeEpoch, beforeEpoch.AddHours(2), "1970-01-01 01:00:00.000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Iso(c.actual), c.expected) << "from " << Iso(c.start);
  }
}

TEST(DateTimeTest, DateIsMidnightOfTheSameDay) {
  // The 1969 moment has a negative count, where midnight must be found by rounding down and not
  // towards 1970.
  const DateTime cases[] = {DateTime::FromCivil(2026, 12, 22, 10, 11, 12, 345), DateTime::FromCivil(2026, 12, 22),
                            DateTime::FromCivil(1969, 7, 20, 20, 17), DateTime::FromCivil(2026, 12, 31, 23, 59, 59, 999)};
  for (const DateTime& t : cases) {
    const DateTime d = t.Date();
    EXPECT_EQ(Iso(d), t.ToString("yyyy-MM-dd") + " 00:00:00.000") << Iso(t);
    EXPECT_LE(d, t);
    // Together with the check above, this pins the midnight to the moment's own day: not after it,
    // and less than a day before.
    EXPECT_LT(t.TotalDaysSince(d), 1.0) << Iso(t);
  }
}

TEST(DateTimeTest, DifferencesAndOrder) {
  const DateTime midnight = DateTime::FromCivil(2026, 12, 22);
  const DateTime nextMorning = DateTime::FromCivil(2026, 12, 23, 6);
  // From midnight to 06:00 the next day is 30 hours, and 30 / 24 is 1.25 days. The difference is
  // signed, so the reverse order below is negative.
  EXPECT_DOUBLE_EQ(nextMorning.TotalDaysSince(midnight), 1.25);
  EXPECT_DOUBLE_EQ(midnight.TotalSecondsSince(nextMorning), -30.0 * 3600.0);
  EXPECT_DOUBLE_EQ(midnight.AddSeconds(0.001).TotalSecondsSince(midnight), 0.001);
  EXPECT_LT(midnight, nextMorning);
  EXPECT_EQ(midnight.AddDays(1.25), nextMorning);
}

TEST(DateTimeTest, OutOfRangeCivilFieldsCarryOver) {
  EXPECT_EQ(DateTime::FromCivil(2026, 13, 1), DateTime::FromCivil(2027, 1, 1));
  EXPECT_EQ(DateTime::FromCivil(2026, 0, 1), DateTime::FromCivil(2025, 12, 1));
  // Day 0 is the day before the 1st, so it gives the last day of the month before. FromCivil
  // accepts such fields, so a caller that must refuse them has to ask IsValidCivil first.
  EXPECT_EQ(DateTime::FromCivil(2026, 3, 0), DateTime::FromCivil(2026, 2, 28));
  EXPECT_EQ(DateTime::FromCivil(2026, 1, 1, 25), DateTime::FromCivil(2026, 1, 2, 1));
  EXPECT_FALSE(DateTime::IsValidCivil(2026, 13, 1));
  EXPECT_TRUE(DateTime::IsValidCivil(2024, 2, 29, 23, 59, 59, 999));
}

TEST(DateTimeTest, ClampedToCalendarKeepsEveryDigitFormatReadable) {
  const DateTime end = DateTime::FromCivil(9999, 12, 31, 23, 59, 59, 999);
  const DateTime start = DateTime::FromCivil(1, 1, 1);
  EXPECT_EQ(DateTime::CalendarEnd(), end);
  EXPECT_EQ(DateTime::CalendarStart(), start);
  struct Case {
    const char* name;
    DateTime moment;
    DateTime clamped;
  };
  // A year past the end falls in year 10000, which needs five digits and no longer fits yyyy. A
  // second before the start falls in year 0, which ParseExact refuses. Clamping brings both back
  // to the nearest moment that can be written and read again.
  const Case cases[] = {
      {"inside", DateTime::FromCivil(2026, 3, 14, 10), DateTime::FromCivil(2026, 3, 14, 10)},
      {"the last millisecond", end, end},
      {"one millisecond past", end.AddMilliseconds(1), end},
      {"a year past", end.AddDays(365), end},
      {"the first moment", start, start},
      {"a second before", start.AddSeconds(-1), start},
  };
  for (const Case& c : cases) {
    const DateTime clamped = c.moment.ClampedToCalendar();
    EXPECT_EQ(clamped, c.clamped) << c.name;
    for (const char* format : {"yyyyMMddHHmmss", "yyyyMMdd"}) {
      EXPECT_TRUE(DateTime::ParseExact(clamped.ToString(format), format).has_value()) << c.name << " " << format;
    }
  }
}

}  // namespace
}  // namespace deepdrill::platform

/*
 * Checks the composite formatter and its number formats with tables. In most of them a row holds a
 * finished result beside the text it must equal, and its name labels a failure. The fault table
 * stores pattern and argument instead, because Format has to run inside a log capture that counts
 * the error line. Good input gives exact text, while unusable input gives empty text for the bad
 * part and a logged error, never an exception.
 */
#include "platform/Format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "LogCapture.h"

namespace deepdrill::platform {
namespace {

// The result is held as an owned string, since Format runs while the table is being built and the
// row must outlive that call.
struct FormatCase {
  const char* name;
  std::string actual;
  const char* expected;
};

TEST(FormatTest, PlaceholdersAndEscapes) {
  // Alignment applies after the number format: 1234 under N0 becomes "1,234", five characters, so
  // width 6 adds one space. Width counts letters, not bytes: the three UTF-8 bytes in the letter
  // row form one letter, so width 3 adds two spaces.
  const FormatCase cases[] = {
      {"plain", Format("Top player!"), "Top player!"},
      {"one int", Format("Level {0}", 7), "Level 7"},
      {"swapped", Format("{1}{0}", "a", "b"), "ba"},
      {"repeated", Format("{0}-{0}", 3), "3-3"},
      {"braced list", Format("{0}/{1}", {4, 10}), "4/10"},
      {"text args", Format("{0} {1}", std::string("skin"), std::string_view("name")), "skin name"},
      {"escapes", Format("{{0}} is {0}", 1), "{0} is 1"},
      {"bool", Format("{0}/{1}", true, false), "True/False"},
      {"unused argument", Format("x", 1), "x"},
      {"right aligned", Format("[{0,5}]", 42), "[   42]"},
      {"left aligned", Format("[{0,-5}]", "ab"), "[ab   ]"},
      {"aligned with spec", Format("[{0,6:N0}]", 1234), "[ 1,234]"},
      {"aligned counts letters", Format("[{0,3}]", "\xED\x95\x9C"), "[  \xED\x95\x9C]"},
      {"countdown", Format("{0:D2}:{1:D2}:{2:D2}", 1, 2, 5), "01:02:05"},
      {"hours", Format("{0:D2}Hours", 25), "25Hours"},
      {"text ignores number spec", Format("{0:N0}", "abc"), "abc"},
  };
  LogCapture cap;
  for (const FormatCase& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
  EXPECT_EQ(cap.Count(LogLevel::Error), 0);
}

TEST(FormatTest, NumberFormats) {
  // Halves round away from zero on the number as it is written, not on its binary value. The
  // double nearest to 1.005 lies slightly below it, so rounding the exact value to two places
  // would give 1.00 where 1.01 is expected. A result that rounds to zero loses its minus sign, and
  // LLONG_MIN needs care because its negation does not fit in a long long.
  const FormatCase cases[] = {
      {"D2 pads", FormatNumber(5, "D2"), "05"},
      {"D2 keeps wider", FormatNumber(123, "D2"), "123"},
      {"D2 negative", FormatNumber(-5, "D2"), "-05"},
      {"D0 zero", FormatNumber(0, "D"), "0"},
      {"D lowest", FormatNumber(LLONG_MIN, "D"), "-9223372036854775808"},
      {"N0 zero", FormatNumber(0, "N0"), "0"},
      {"N0 999", FormatNumber(999, "N0"), "999"},
      {"N0 1000", FormatNumber(1000, "N0"), "1,000"},
      {"N0 1234567", FormatNumber(1234567, "N0"), "1,234,567"},
      {"N0 -1234", FormatNumber(-1234, "N0"), "-1,234"},
      {"N0 long long", FormatNumber(1234567890123LL, "N0"), "1,234,567,890,123"},
      {"N default decimals", FormatNumber(1234, "N"), "1,234.00"},
      {"N2 int", FormatNumber(5, "N2"), "5.00"},
      {"F1 int", FormatNumber(5, "F1"), "5.0"},
      {"n lower case", FormatNumber(1000, "n0"), "1,000"},
      {"N0 double half up", FormatNumber(2.5, "N0"), "3"},
      {"N0 double half away", FormatNumber(-2.5, "N0"), "-3"},
      {"N0 double below half", FormatNumber(1234.49, "N0"), "1,234"},
      {"N0 double carries", FormatNumber(999999.5, "N0"), "1,000,000"},
      {"N0 tiny negative", FormatNumber(-0.4, "N0"), "0"},
      {"N2 as written", FormatNumber(1.005, "N2"), "1.01"},
      {"N2 pads", FormatNumber(0.5, "N2"), "0.50"},
      {"F2 small", FormatNumber(0.001, "F2"), "0.00"},
      {"F3 no grouping", FormatNumber(12345.6789, "F3"), "12345.679"},
      {"N2 float as written", FormatNumber(FormatArg(2.675f), "N2"), "2.68"},
  };
  LogCapture cap;
  for (const FormatCase& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
  EXPECT_EQ(cap.Count(LogLevel::Error), 0);
}

TEST(FormatTest, GeneralNumbers) {
  // Without a spec the shortest text that reads back as the same double is used, fixed up to
  // fifteen digits and scientific from 1E+15 up or at 0.00001. Floats stop at seven significant
  // digits, so 12345678 becomes 1.234568E+07. An unsigned value above the signed range is expected
  // with a double's precision, hence the rounded tail 552,000.
  const FormatCase cases[] = {
      {"half", Format("{0}", 0.5), "0.5"},
      {"whole double", Format("{0}", 3.0), "3"},
      {"quarter", Format("{0}", 12.25), "12.25"},
      {"round trip", Format("{0}", 0.1 + 0.2), "0.30000000000000004"},
      {"large fixed", Format("{0}", 123456789012345.0), "123456789012345"},
      {"large scientific", Format("{0}", 1e15), "1E+15"},
      {"small fixed", Format("{0}", 0.0001), "0.0001"},
      {"small scientific", Format("{0}", 0.00001), "1E-05"},
      {"negative", Format("{0}", -1.5), "-1.5"},
      {"zero", Format("{0}", 0.0), "0"},
      {"float short", Format("{0}", 0.35f), "0.35"},
      {"float seven digits", Format("{0}", 1.0f / 3.0f), "0.3333333"},
      {"float percent", Format("{0}", 12.5f), "12.5"},
      {"float large", Format("{0}", 12345678.0f), "1.234568E+07"},
      {"nan", Format("{0}", std::nan("")), "NaN"},
      {"largest signed", Format("{0:N0}", 9223372036854775807ULL), "9,223,372,036,854,775,807"},
      {"past signed range", Format("{0:N0}", 18446744073709551615ULL), "18,446,744,073,709,552,000"},
  };
  for (const FormatCase& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
}

// A broken placeholder must never take the whole text down: the bad part renders empty and
// one error line names the pattern.
TEST(FormatTest, FaultyPlaceholdersRenderEmptyWithOneError) {
  struct Case {
    const char* pattern;
    FormatArg arg;
    const char* expected;
    // A fragment of the message is enough to tell the kinds of fault apart.
    const char* errorPart;
  };
  // Only index 0 has an argument here, so {1} is missing. An unclosed placeholder swallows the
  // rest of the text, while a lone closing brace is the exception that stays in the output and is
  // still reported.
  const Case cases[] = {
      {"Level {1}!", 9, "Level !", "argument 1 missing"},
      {"a{x}b", 9, "ab", "malformed placeholder \"{x}\""},
      {"a{}b", 9, "ab", "malformed placeholder"},
      {"a{0:Q}b", 9, "ab", "unusable format \"Q\" for argument 0"},
      {"a{0:D2}b", 1.5, "ab", "unusable format \"D2\""},
      {"a{0,x}b", 9, "ab", "malformed placeholder"},
      {"tail {0", 9, "tail ", "unclosed placeholder"},
      {"a}b", 9, "a}b", "unmatched '}'"},
  };
  for (const Case& c : cases) {
    // A capture per row keeps the expected count of one tied to this pattern alone.
    LogCapture cap;
    EXPECT_EQ(Format(c.pattern, c.arg), c.expected) << c.pattern;
    ASSERT_EQ(cap.Count(LogLevel::Error), 1) << c.pattern;
    EXPECT_EQ(cap.Count(c.errorPart), 1) << c.pattern;
    EXPECT_EQ(cap.Count(c.pattern), 1) << c.pattern << " (the line names the pattern)";
  }
}

TEST(FormatTest, NoArgumentsAtAll) {
  LogCapture cap;
  // A pattern passed without arguments is still parsed, so its placeholder vanishes instead of
  // being shown as written.
  EXPECT_EQ(Format("Rank {0}."), "Rank .");
  EXPECT_EQ(cap.Count("argument 0 missing"), 1);
}

TEST(FormatTest, UnusableNumberSpecGivesEmptyAndError) {
  LogCapture cap;
  // An unknown letter, an oversized precision and a precision that is not a number each give empty
  // text and one error, three in all.
  EXPECT_EQ(FormatNumber(5, "Z9"), "");
  EXPECT_EQ(FormatNumber(5, "D100"), "");
  EXPECT_EQ(FormatNumber(5, "Dx"), "");
  EXPECT_EQ(cap.Count(LogLevel::Error), 3);
}

}  // namespace
}  // namespace deepdrill::platform

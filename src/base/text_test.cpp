#include "base/text.h"

#include <gtest/gtest.h>

namespace {

TEST(Text, UpperCaseChangesOnlyTheLettersAToZ) {
  EXPECT_EQ(UpperCase("Sample caller 1994"), "SAMPLE CALLER 1994");
  EXPECT_EQ(UpperCase("\x82t\xe9 {z}"), "\x82T\xe9 {Z}");  // bytes past 127 stay as they are
}

TEST(Text, StripBlanksTakesOnlyBlanks) {
  EXPECT_EQ(StripBlanks("  two words  "), "two words");
  EXPECT_EQ(StripBlanks("\tkept\t "), "\tkept\t");
  EXPECT_EQ(StripBlanks("   "), "");
}

TEST(Text, LinesEndAtCrLfCrOrLf) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(SplitTextLines("a\r\nb\rc\nd", 10), (Lines{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitTextLines("a\r\n\r\n", 10), (Lines{"a", ""}));
  EXPECT_EQ(SplitTextLines("a\nb\nc\n", 2), (Lines{"a", "b"}));
  EXPECT_EQ(SplitTextLines("", 10), Lines{});
  // A byte-order mark counts only at the start.
  EXPECT_EQ(SplitTextLines("\xEF\xBB\xBF"
                           "2/5\r\nY",
                           10),
            (Lines{"2/5", "Y"}));
  EXPECT_EQ(SplitTextLines("\xEF\xBB\xBF", 10), Lines{});
  EXPECT_EQ(SplitTextLines("a\n\xEF\xBB\xBF"
                           "b",
                           10),
            (Lines{"a",
                   "\xEF\xBB\xBF"
                   "b"}));
}

TEST(Text, GroupThousandsFromTheRight) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (Case c : {Case{"1234567", "1,234,567"},
                 {"123456", "123,456"},
                 {"999", "999"},
                 {"0", "0"},
                 {" 1000", "1,000"},
                 {"12345", "12,345"},
                 {"-123", "-123"},
                 {"-1234567", "-1,234,567"},
                 {"-123456", "-123,456"},
                 {"-1", "-1"},
                 {" -2147483648", "-2,147,483,648"}})
    EXPECT_EQ(GroupThousands(c.in), c.out) << c.in;
}

TEST(Text, OrdinalSuffixesAndOutOfRange) {
  struct Case {
    int day;
    const char* text;
  };
  for (Case c : {Case{1, "1st"},
                 {2, "2nd"},
                 {3, "3rd"},
                 {4, "4th"},
                 {11, "11th"},
                 {12, "12th"},
                 {13, "13th"},
                 {21, "21st"},
                 {22, "22nd"},
                 {23, "23rd"},
                 {30, "30th"},
                 {31, "31st"},
                 {32, ""},
                 {0, ""},
                 {-1, ""}})
    EXPECT_EQ(OrdinalText(c.day), c.text) << c.day;
}

}  // namespace

#include "call/text_helpers.h"

#include <gtest/gtest.h>

#include "call/fake_call.h"

TEST(DaysInMonth, ReadsTheClocksDate) {
  FakeCall call;
  call.clock.date = "02-10-2024";
  EXPECT_EQ(DaysInMonth(call.st), 29);
}

TEST(OrdinalText, ZeroMeansTodayAndIsWrittenBack) {
  FakeCall call;
  call.clock.date = "03-22-2025";
  int day = 0;
  EXPECT_EQ(OrdinalText(call.st, day), "22nd");
  EXPECT_EQ(day, 22);
}

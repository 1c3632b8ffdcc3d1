#pragma once

// Days of `month` (1-12) of `year` in the Gregorian calendar; 31 for a
// month number outside 1-12.
int DaysInMonthOf(int month, int year);

#pragma once

struct Call;

// The calendar of this month's played, missed and unplayable days.
void ShowMonthlyRecord(Call& st);

#pragma once

struct DoorState;

// The calendar of this month's played, missed and unplayable days.
void ShowMonthlyRecord(DoorState& st);

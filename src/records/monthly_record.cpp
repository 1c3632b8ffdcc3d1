// Placeholder until this module is built: every entry point fails loudly.
#include "records/monthly_record.h"
#include <stdexcept>
#include <string>
#include <functional>
#include "door/door_state.h"
#include "door/call_end.h"

void ShowMonthlyRecord(DoorState&) { throw std::logic_error("not built yet: ShowMonthlyRecord"); }

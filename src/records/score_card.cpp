// Placeholder until this module is built: every entry point fails loudly.
#include "records/score_card.h"
#include <stdexcept>
#include <string>
#include <functional>
#include "door/door_state.h"
#include "door/call_end.h"

void ShowScoreCard(DoorState&, bool) { throw std::logic_error("not built yet: ShowScoreCard"); }

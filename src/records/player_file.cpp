// Placeholder until this module is built: every entry point fails loudly.
#include "records/player_file.h"
#include <stdexcept>
#include <string>
#include <functional>
#include "door/door_state.h"
#include "door/call_end.h"

void LoadPlayer(DoorState&) { throw std::logic_error("not built yet: LoadPlayer"); }
void SavePlayer(DoorState&) { throw std::logic_error("not built yet: SavePlayer"); }
void UpdateBest(DoorState&) { throw std::logic_error("not built yet: UpdateBest"); }
void CreateChampionFile(DoorState&, int) { throw std::logic_error("not built yet: CreateChampionFile"); }

// Placeholder until this module is built.
#include "terminal/screen_output.h"
#include <stdexcept>
#include "door/door_state.h"
// Each output routine throws std::logic_error on every call, before touching the DoorState or the
// caller's line.
void PrintAt(DoorState&, int, int, int, int, int) { throw std::logic_error("not built yet"); }
void SetColor(DoorState&, int, int) { throw std::logic_error("not built yet"); }
void ApplyColors(DoorState&, int, int) { throw std::logic_error("not built yet"); }
void ClearToEndOfLine(DoorState&, int, int) { throw std::logic_error("not built yet"); }
void ScrollWindow(DoorState&, int, int, int, int, int, int) { throw std::logic_error("not built yet"); }
void WipeLocalScreen(DoorState&) { throw std::logic_error("not built yet"); }
// SendToCaller throws as well, so no text reaches the caller through this path.
void SendToCaller(DoorState&, std::string_view) { throw std::logic_error("not built yet"); }

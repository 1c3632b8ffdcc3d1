// Placeholder until this module is built.
#include "terminal/screen_grid.h"
std::string ScreenGrid::RowText(int) const { return std::string(80, ' '); }
void ScreenGrid::Fill(int, int, int, int, std::uint8_t) {}
void ScreenGrid::Scroll(int, int, int, int, int, std::uint8_t) {}

#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "platform/disk.h"

// A text file of the door opened for reading; closed by the destructor.
// Opening a missing file, a directory or an unreadable one throws the
// matching DoorError, and so does a failed read.
class TextFileReader {
 public:
  TextFileReader(Disk& disk, const std::string& path);
  // Reads the file as lines (see SplitTextLines).
  std::vector<std::string> ReadLines(std::size_t maxLines);

 private:
  std::unique_ptr<DiskFile> file_;
};

// The decimal number at the start of the text: leading blanks skipped,
// reading stops at the first character that does not belong to it; 0 when
// there is none.
double NumberValue(std::string_view text);
// NumberValue rounded to the nearest whole number, held within int range.
int RoundedNumber(std::string_view text);
// A clock time of day as HH:MM, or HH:MM:SS with `withSeconds`.
std::string TimeOfDayText(double secondsSinceMidnight, bool withSeconds);

// Inside the help module: the open help file and the state of the table,
// for the viewer.  Nothing outside src/help uses this header.
#pragma once

#include <cstdint>

namespace vx {

// Longest piece of a line read at a time.
constexpr int kHelpReadMax = 80;

// True when a help file is open.
bool helpisopen();

// True once helpinit has filled the table.
bool helptableready();

// Positions the help file at byte offset.  Returns false when no file is
// open or the position cannot be reached.
bool helpseek(uint32_t offset);

// Reads the next line, or the next piece of at most kHelpReadMax characters
// of a longer one, into line (zero-terminated, the line feed removed, a
// carriage return kept).  Returns its length, or -1 at the end of the file
// (or on a read error).  REQUIRES: line holds kHelpReadMax + 1 characters.
int helpreadline(char* line);

}  // namespace vx

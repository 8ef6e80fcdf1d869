// The texts of an import as they go into a record: code page 437, no
// control characters, cut to their field.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vx::admin {

// text without the blanks and tabs at either end.
std::string trimmed(const std::string& text);

// What converting the values of one row changed, for the row's messages.
struct RowChanges {
  int controls = 0;               // control characters that became blanks
  int unmapped = 0;               // characters code page 437 lacks, now '?'
  std::vector<std::string> cuts;  // "city cut to 20 characters", one per value cut
};

// The code page 437 text of the UTF-8 value for a field called what of
// room characters.  A control character (U+0000 to U+001F, U+007F to
// U+009F) becomes a blank, a CR LF pair one blank; a character code page
// 437 lacks becomes '?'; a text longer than room is cut to room.  Each is
// counted or listed in *changes.  Bytes that are not UTF-8 are taken as
// characters code page 437 lacks.
std::string importtext(std::string_view value, const std::string& what, size_t room, RowChanges* changes);

// The lines that say what *changes holds, each "<where>: <what>" (where is
// "FILE: line N"): the cuts, the blanks, the '?'.
std::vector<std::string> changelines(const std::string& where, const RowChanges& changes);

}  // namespace vx::admin

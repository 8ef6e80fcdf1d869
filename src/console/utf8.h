// Code page 437 text to and from UTF-8, for files that leave the system
// (exports) and files that come into it (imports).  Records hold code page
// 437 bytes; every byte has one Unicode character (the PC's character
// generator, see platform/terminal_cp437.h), so an export converts without
// loss and an import of an export gives the same bytes back.
#pragma once

#include <string>
#include <string_view>

namespace vx {

// The UTF-8 text of the code page 437 bytes.  Byte 0 never reaches here
// from a record slot (it ends the text); it is written as U+0000.
std::string cp437toutf8(std::string_view text);

// Converts UTF-8 text to code page 437 bytes into *out.  A character that
// code page 437 lacks becomes '?' and is counted in *unmapped.  Returns
// true; false when the text is not valid UTF-8 (an overlong form, a
// surrogate, a byte that starts or continues nothing, a cut sequence), with
// *out then unchanged.
bool utf8tocp437(std::string_view text, std::string* out, int* unmapped);

// True when text is valid UTF-8 (the rules of utf8tocp437).
bool utf8valid(std::string_view text);

}  // namespace vx

// Text slots: the fixed, zero-terminated text fields of records and of the
// settings block.
//
// A slot of size bytes holds at most size - 1 characters and a zero; the
// bytes after the zero carry no meaning.  Slots come from files and are not
// trusted: a slot without its zero is read up to its end and never further.
// Writing always zeroes the whole slot first, so what reaches a file is the
// same whatever the slot held before.
#pragma once

#include <cstddef>
#include <string>

namespace vx {

// Copies text into the slot of size bytes, cut to size - 1 characters; the
// rest of the slot is zeroed.  A null text stores "".  Size 0 does nothing.
void slotput(char* slot, size_t size, const char* text);

// The text in a slot of size bytes: its characters up to the first zero, at
// most size - 1 of them.  Size 0 gives "".
std::string slottext(const char* slot, size_t size);

// The same for a slot declared as an array (its size is the array's).
template <size_t N>
void slotput(char (&slot)[N], const char* text) {
  slotput(slot, N, text);
}
template <size_t N>
std::string slottext(const char (&slot)[N]) {
  return slottext(slot, N);
}

}  // namespace vx

// The word list shown beside a letter prompt ("Browse Next Insert ..."),
// with the current word marked.
#pragma once

namespace vx {

// Puts the word list (blank-separated) at the cursor: capitals and digits in
// bright green, the other characters and the blanks in COL_CYAN; the word
// whose 0-based number is index wholly in the reverse attribute (-1: none).
// Does nothing for nullptr.
void showchoices(const char* words, int index);

}  // namespace vx

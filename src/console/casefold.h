// Letter case of code page 437 text, for searches that ignore it.
//
// Records hold code page 437 bytes.  Besides 'A'..'Z' that code page holds
// the capital and small forms of a number of accented and Greek letters
// (É and é, Ü and ü, Ñ and ñ, Σ and σ, ...); each such pair folds to its
// small form here.  A letter whose other form the code page lacks (â, ß,
// Γ, ...) and every other byte fold to themselves.
//
// This is for finding text only.  The indexes compare keys by their own
// rule (only a-z folded, storage/index.h), which orders the files on disk
// and must not change.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vx {

// The small form of the code page 437 letter c (0..255), or c itself when
// it has none.  Values outside 0..255 are returned unchanged.
int foldcase(int c);

// text with every byte folded by foldcase.
std::string strfolded(std::string text);

// True when needle occurs in the first n bytes of text, or up to its first
// zero byte when that comes sooner, both sides folded.  An empty needle
// occurs everywhere.  REQUIRES: needle is already folded (strfolded).
bool foldedcontains(const char* text, size_t n, std::string_view needle);

}  // namespace vx

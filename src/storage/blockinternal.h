// What the block files and the journaled sync share inside the storage
// layer: block addressing, the header transfer and the flag.  Not for use
// above it.
#pragma once

#include <cstdint>
#include <cstring>

#include "storage/blockfile.h"
#include "storage/format.h"

namespace vx {

inline uint64_t bfOffset(const BlockFile& f, uint32_t n) {
  return kHeaderSize + uint64_t(n - 1) * uint64_t(f.blocksize);
}

// Reads / writes the 157-byte header of a file.  0, or -1.
int bfReadHeader(int fd, FileHeader* h);
int bfWriteHeader(int fd, const FileHeader* h);

// Whether header b says anything a differs in, the path field aside: the
// path alone is no change, so a file opened under another name and not
// changed is never written (it gets its new path with its next change).
inline bool bfHeaderDiffers(const FileHeader& a, const FileHeader& b) {
  const auto* pa = reinterpret_cast<const uint8_t*>(&a);
  const auto* pb = reinterpret_cast<const uint8_t*>(&b);
  return std::memcmp(pa + kPathSize, pb + kPathSize, size_t(kHeaderSize - kPathSize)) != 0;
}

// Sets the update-in-progress flag of each of the n files on disk and
// makes it durable with one flush.  0, or -1.
int bfMarkList(BlockFile* const* fs, int n);

// Ends every journal group without writing (bfAbandonAll).
void jgAbandonAll();

}  // namespace vx

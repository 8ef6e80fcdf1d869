// The engine's two devices, for the engine's own files: the printer (status
// check with the retry message) and the capture file (open with its rules,
// append, close).  Everything here works on `output` (output.h).
#pragma once

#include <cstddef>
#include <cstdint>

namespace vx {

// Checks one printer status byte.  Ready (none of 0x08, 0x20, 0x01 set):
// returns 0.  A fault: the printer is initialised, the bell rings and row 23
// reads "printer <word>. press any key to retry, ESC to stop report  - ";
// after the key rows 23 and 24 are blanked and the cursor put back.  Any key
// but ESC returns 1 (retry).  ESC: error number -47, the open flag cleared,
// returns 0.
int emitprintercheck(uint8_t status);

// Sends one byte to the printer, again after every fault the operator
// retries.  Returns 1 when the printer took it, 0 when he gave up.
int emitprinterbyte(uint8_t byte);

// Opens output.capname as the capture file (the rules of emitwhere: a
// regular file only, text in its first 512 bytes, appended to; a new file
// is made).  Returns 1 with output.capture set; 0 after the refusal was
// said on row 24 (or the disk-error question answered no), nothing open.
int emitcaptureopen();

// Appends n bytes to the capture file (LF as CR LF in a file this open
// made).  A failed or short write says "printer error - <reason>" on row
// 24, cuts the file back to the start of the printed line being sent
// (output.capline), so it keeps the whole lines written before, and clears
// the open flag.  Returns 1 when all bytes were written.
int emitcapturewrite(const char* data, size_t n);

// Syncs and closes the capture file if one is open; a failed sync is said
// on row 24.  output.capture becomes -1.
void emitcaptureclose();

}  // namespace vx

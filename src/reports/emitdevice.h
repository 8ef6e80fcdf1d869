// The engine's two devices, for the engine's own files: the printer (status
// check with the retry message) and the capture file (open with its rules,
// append, close).  Everything here works on `output` (output.h).
#pragma once

#include <cstddef>
#include <cstdint>

namespace vx {

// Checks one printer status byte.  Ready (none of 0x08, 0x20, 0x01 set):
// returns 0.  A fault: the printer is initialised, the bell rings and row 23
// reads "printer <word>. press any key to retry, ESC to stop report  - ",
// with row 24 "printer <word> - <why>" when the platform says why (a
// device that cannot be opened, a spooler that is not installed);
// after the key rows 23 and 24 are blanked and the cursor put back.  Any key
// but ESC returns 1 (retry).  ESC: error number -47, the open flag cleared,
// returns 0.
int emitprintercheck(uint8_t status);

// Sends one byte to the printer, again after every fault the operator
// retries.  Returns 1 when the printer took it, 0 when he gave up.
int emitprinterbyte(uint8_t byte);

// Sends the setup string to the printer, at the start of a job.  Returns 1
// when it went out (or is empty); 0 when the operator gave up on a fault.
int emitprintersetup();

// Opens output.capname as the capture file (the rules of emitwhere: a
// regular file only, text in its first 512 bytes, appended to; a new file
// is made; text means no byte 0 and valid UTF-8, which ASCII is).
// Returns 1 with output.capture set; 0 after the refusal was
// said on row 24 (or the disk-error question answered no), nothing open.
int emitcaptureopen();

// A printed line begins: output.capline becomes output.capoffset, and the
// write buffer is written out first when it lacks room for a longest line.
// Called before the pieces of every line sent to the capture file.
void emitcaptureline();

// Appends n bytes to the capture file (LF as CR LF in a file this open
// made).  They are buffered; the buffer goes to the file when full, at
// emitcaptureflush and at the close.  A failed or short write of the buffer
// says "printer error - <reason>" on row 24, cuts the file back to the
// start of the first line it does not hold whole, so it keeps whole lines
// only, drops the rest of the buffer and clears the open flag; later bytes
// go on from the cut.  Returns 0 when such a failure happened here, else 1
// (also 0 when no capture file is open).
int emitcapturewrite(const char* data, size_t n);

// Writes the buffered bytes to the capture file.  Returns 1 when they all
// reached it (or none were buffered, or no file is open); 0 after the
// failure emitcapturewrite describes.
int emitcaptureflush();

// Writes the buffer, then syncs and closes the capture file if one is
// open; a failed write or sync is said on row 24.  output.capture becomes -1.
void emitcaptureclose();

}  // namespace vx

// The process-wide error number.
//
// Positive values are the operating system's error numbers, stored by the
// file layer when a file operation fails (from errno, right after the call).
// Negative values are the system's own codes: -42 .. -45 from number parsing,
// -46 "out of disk space" and -47 "I/O error" from the output engine, -9
// duplicate keys, -15 a full file, -17 no current record and -48 damage
// from the storage engine.  0 means no error.  The texts are in storage/errtext.h.
#pragma once

namespace vx {

extern int errnum;

constexpr int ERR_NOMEM = 8;
constexpr int ERR_DUPKEY = -9;
constexpr int ERR_NOROOM = -15;     // a file holds as many blocks as it may
constexpr int ERR_NOTONFILE = -17;  // no current record to change
constexpr int ERR_NOTNUMBER = -42;
constexpr int ERR_FRACTION = -43;
constexpr int ERR_TOOBIG = -44;
constexpr int ERR_FRACTIONLONG = -45;
constexpr int ERR_DISKFULL = -46;
constexpr int ERR_IO = -47;
constexpr int ERR_DAMAGED = -48;  // the storage engine met damage in a file

}  // namespace vx

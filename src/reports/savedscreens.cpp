// Printing and discarding the saved screens (see savedscreens.h).
#include "reports/savedscreens.h"

#include <cerrno>
#include <cstdint>

#include "console/colours.h"
#include "console/frames.h"
#include "console/keys.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "platform/errnum.h"
#include "platform/fileio.h"
#include "reports/output.h"
#include "storage/errtext.h"

namespace vx {

namespace {

int savedfile = -1;
int64_t savedsize = 0;

void savedclose() {
  if (savedfile >= 0) filesys().close(savedfile);
  savedfile = -1;
}

}  // namespace

void savedreset() {
  savedclose();
  savedsize = 0;
}

int savedcheck() {
  savedclose();
  // Never through a symbolic link: F2 does not write through one either.
  int fd = filesys().openplain(kSavedName);
  if (fd < 0 && errnum == ENOENT) {
    fd = filesys().openshared(kSavedName);
    if (fd < 0 && errnum == EEXIST) fd = filesys().openplain(kSavedName);
    if (fd >= 0) filesys().syncdir(kSavedName);
  }
  if (fd < 0) {
    const int why = errnum;
    ttyerror();
    errnum = why;
    if (why == ENOENT)
      ttyprintf(colour(COL_LRED), "%s is empty", kSavedName);
    else if (why == ELOOP)
      ttyprintf(colour(COL_LRED), "%s is a link: not reading through it", kSavedName);
    else
      ttyprintf(colour(COL_LRED), "%s:  %s", kSavedName, errtext());
    return 0;
  }
  savedfile = fd;
  savedsize = filesys().size(fd);
  if (savedsize > 0) return 1;
  const int why = errnum;
  ttyerror();
  if (savedsize < 0) {
    errnum = why;
    ttyprintf(colour(COL_LRED), "%s:  %s", kSavedName, errtext());
  } else {
    ttyprintf(colour(COL_LRED), "%s is empty", kSavedName);
  }
  savedclose();
  return 0;
}

void savedprint(int attr) {
  if (!savedcheck()) return;
  if (emitwhere(attr, "PRINT SAVED SCREENS") != 0) {
    savedclose();
    return;
  }
  if (!output.toscreen) {
    ttymove(9, 1);
    ttyprintf(colour(COL_CYAN), "Printing %s now - ", kSavedName);
    ttyrefresh();
  }
  emitopen(nullptr, 80, 66, 60);
  char piece[255];
  for (uint64_t at = 0;;) {
    const long n = filesys().readat(savedfile, at, piece, 255);
    if (n < 0) {
      ttyerror();
      ttyprintf(colour(COL_LRED), "screen.sav: %s", errtext());
      break;
    }
    if (n == 0) break;
    // Byte by byte: a zero byte in the file must not end the piece.
    for (long i = 0; i < n; ++i) emitputc(static_cast<unsigned char>(piece[i]));
    at += static_cast<uint64_t>(n);
    if (ttystopcheck()) break;
  }
  emitclose();
  ttymsg23(colour(COL_LCYAN), "Finished.  Press any key - ");
  ttywait("pscreens_pause");
  savedclose();
}

void saveddiscard(int attr) {
  if (!savedcheck()) return;
  savedclose();
  ttytitle(attr, "DISCARD SAVED SCREENS");
  ttymove(3, 1);
  ttyprintf(colour(COL_CYAN), "%s has %ld characters", kSavedName, static_cast<long>(savedsize));
  ttymove(5, 1);
  ttyprintf(colour(COL_LCYAN), "discard the saved screens in %s?  ", kSavedName);
  if (askyn(nullptr, "kscreens_discard") != 1) return;
  ttymove(7, 1);
  if (filesys().remove(kSavedName) != 0) {
    const int why = errnum;
    ttybell();
    errnum = why;
    ttyprintf(colour(COL_LRED), "can't clear %s:  %s", kSavedName, errtext());
  } else {
    filesys().syncdir(kSavedName);  // the file is gone either way
    ttyprintf(colour(COL_CYAN), "%s cleared", kSavedName);
  }
  ttymove(9, 1);
  ttyputs(colour(COL_LCYAN), "Press any key - ");
  ttywait("kscreens_pause");
}

}  // namespace vx

// The output engine: everything the system prints passes through here.
//
// A report asks once for a destination (emitwhere: the screen, the printer
// or a capture file), then puts its text character by character; the engine
// cuts it into lines (at most `width` long) and pages, calls the report's
// page-heading operation at the top of every page, pads printed pages to the
// form length and sends each finished line to the destination.  On the
// screen pages are 20 lines (rows 1-20) with a pause between them; on paper
// and in a capture file each line is the margin, the text and the
// end-of-line sequence.
//
// Printers come in two kinds (the platform says which).  A device printer
// gets every byte at once and the bytes described above, text in code page
// 437.  A spooler (a print command) gets one job per run, handed over when
// the run ends (emitjobend), and its pages as a spooler wants them: lines
// without trailing blanks, a form feed ending every page instead of the
// padding lines, text as UTF-8.  A capture file gets the described lines
// with their text as UTF-8.
//
// Calling order: emitwhere once; then for each report emitopen, the writes,
// emitend; finally emitclose.  While no destination is open every write is
// dropped.  A printer the operator gives up on (ESC at the fault message,
// error number -47) or a failed capture-file write (-46 for a full disk)
// clears the open flag: the rest of the report is counted into lines and
// pages but not sent, and headings fall back to the screen (emitheading).
//
// The printer is reached only through the platform's printer calls; capture
// files only through the file interface (platform/fileio.h).  A failed file
// call whose reason is EIO stands for the PC's critical disk error ("disk
// not ready"): at the open it asks "Disk drive error - retry? ".
//
// Rows and columns are 1-based, as in the console.  An attr argument is an
// attribute byte, colour(COL_*) of console/colours.h.
#pragma once

#include <cstdint>

namespace vx {

// Destinations.
constexpr int DEST_NONE = -1;
constexpr int DEST_SCREEN = 0;
constexpr int DEST_PRINTER = 1;
constexpr int DEST_CAPTURE = 4;

constexpr int kLineMax = 256;      // longest line on paper
constexpr int kEolMax = 15;        // longest end-of-line sequence
constexpr int kSetupMax = 7;       // printer setup bytes
constexpr int kMarginMax = 31;     // blanks before each printed line
constexpr int kCaptureNameMax = 50;

// The page-heading operation of a running report.
using EmitHeading = void (*)();

// The one engine state of the system.
struct OutputState {
  int16_t destination = DEST_NONE;  // DEST_*; DEST_NONE before any choice
  uint8_t toscreen = 0;             // destination is the screen
  uint8_t open = 0;                 // output is accepted
  int16_t capture = -1;             // file handle of the capture file, -1 none
  char capname[kCaptureNameMax + 1] = {};
  char eol[kEolMax + 1] = {};       // sent after every printed line
  char setup[kSetupMax + 1] = {};   // sent once when the printer is chosen
  char margin[kMarginMax + 1] = {}; // blanks sent before every printed line
  int16_t marginlen = 0;
  uint8_t attr = 0;                 // attribute of the lines on the screen
  char line[kLineMax + 1] = {};     // the line being assembled
  int16_t linelen = 0;
  int16_t width = 80;               // a character past this ends the line first
  int16_t linesonpage = 0;          // body lines emitted on the page
  int16_t pagelen = 60;             // body lines per page
  int16_t formlen = 66;             // physical lines per sheet
  int16_t pageno = 0;               // from 1 while a report runs, else 0
  uint8_t needheading = 0;          // the next non-empty line starts a page
  uint8_t inheading = 0;            // the heading operation is running
  uint8_t pageshown = 0;            // a line is on the current screen page
  uint8_t lastend = 0;              // CR or LF that ended the last line, else 0
  EmitHeading heading = nullptr;
  int16_t diskerror = 0;            // a disk-not-ready failure was seen
  // The capture file: where the next byte goes, whether it was created by
  // this open (then every LF goes out as CR LF) and the last byte written.
  uint64_t capoffset = 0;
  uint64_t capline = 0;             // where the printed line being sent began
  uint8_t capnew = 0;
  uint8_t caplast = 0;
  uint8_t printerjob = 0;           // the printer was opened: a job to end
  uint8_t spooled = 0;              // the printer is a spooler (one job per run)
  int16_t failure = 0;              // error number of a failure in this report, 0 none
  // Why the run's print job did not go out ("lp: Error - ..."), said by
  // emitdone instead of the error number's text; "" none.
  char jobreason[64] = {};
  // The keyboard poll of emitstopcheck: engine clock (ms) of the last one,
  // -1 for none yet in this report, and the checks made since.
  int64_t lastpollms = -1;
  int16_t checkssincepoll = 0;
};
extern OutputState output;

// Printer number for the printer calls: 0 = LPT1, 1 = LPT2, 2 = LPT3.  Set
// directly to the printer port setting minus 1.
extern uint8_t emitprinter;

// Title of the running report: the first thing of every page header and the
// second row of the selection page.  Set by a report before it starts; it
// must live for the rest of the run (a literal).  Starts as "".
extern const char* reporttitle;

// The engine back to its state at start-up: no destination, settings
// empty, printer 0, reporttitle "".  A capture file still open is closed.
// For tests, which run many reports in one process.
void emitreset();

// --- settings ---

// The end-of-line sequence becomes s when s has at most 15 characters; a
// longer s (or nullptr) leaves it unchanged.
void emitseteol(const char* s);
// The setup string becomes s (at most 7 bytes are kept); nullptr empties it.
void emitsetsetup(const char* s);
// The margin becomes n blanks; n above 31 counts as 31, below 0 as 0.
void emitsetmargin(int n);
// Hands the printer settings of the settings block to the engine: end of
// line, setup string, margin and printer number.  Called at start-up and
// after the printer parameters are saved.
void emitsettings();

// --- opening and closing ---

// The destination dialog (title line title, then "Output destination (" on
// row 3).  Returns 0 when a destination is open; -1 when the operator
// pressed ESC at the question.  attr becomes the attribute of lines shown
// on the screen (callers pass colour(COL_CYAN)).  A printer that is not
// ready, or a capture file that cannot be used, is said on rows 23/24 and
// the question is asked again.
int emitwhere(int attr, const char* title);

// Begins a report: any page in progress is ended, the open flag is set
// again (a destination that failed in the last report is tried again), the
// error number is 0, page 1 starts with heading (nullptr: none).  On the
// screen the page is 20 lines, the form 20 and the width at most 80; on
// paper formlen, pagelen and a width of at most 256.
void emitopen(EmitHeading heading, int width, int formlen, int pagelen);
// Ends the page in progress (padded on paper) and writes out the capture
// file's buffered lines (emitflush); the page number becomes 0.
void emitend();
// Ends the run: emitend, then, when the output goes to a spooler and the
// run put anything into its job, the job is handed over and waited for
// (row 24 reads "printing - waiting for the print spooler - " meanwhile).
// Returns 1 when the job went out, or there was none to hand over (the
// screen, a capture file and a device printer have none); 0 when the
// spooler did not take it: then row 24 says "printer error - <reason>"
// (the spooler's first line of error output, or its exit status), the
// error number is -47, the report's failure is set and the reason kept for
// emitdone.  The next report of the menu visit starts a new job (the setup
// string first).
int emitjobend();
// emitjobend, then the capture file is closed (synced first; a failure is
// said on row 24 as "printer error - <reason>") or a device printer's job
// ended; no destination is open afterwards.
void emitclose();

// --- writing ---

// One character: CR or LF end the line (CR LF and LF CR count as one line
// end, LF LF as two); form feed (12) ends the page; any other character
// goes into the line, ending it first when it would pass the width.
void emitputc(int ch);
// emitputc for every character of s.  REQUIRES: s != nullptr.
void emitputs(const char* s);
// Formats into 256 bytes (a longer result is cut to 255 characters) and
// puts the result with emitputs.  REQUIRES: fmt is a program constant;
// operator or file text goes in only as an argument.
void emitprintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Ends the current line.  An empty line never reaches the screen, and an
// empty line at the top of a page is dropped everywhere.
void emitline();
// Ends the current page; on paper it is padded to the form length, on a
// spooler it ends with a form feed (a stopped report first gets
// "**** REPORT STOPPED BY OPERATOR ****").
void emitpage();
// On paper: starts a new page unless n more lines fit on this one.  Does
// nothing on the screen or inside the heading.
void emitneed(int n);
// Lines sent to a capture file are buffered.  This writes them out; a
// failure is said and closes the output as a failed write does (error
// number -46 for a full disk, the file cut back to whole lines).  Called
// by the engine at emitend, emitdone and the close, and by a report before
// it acts on its copy having gone out (a letter logged).
void emitflush();
// ttystopcheck for output loops: when a key is waiting (Space pauses
// there) the capture file's buffered lines are written out first.  The
// keyboard itself is asked only at the first check of a report, then once
// kStopPollChecks checks or kStopPollMs of the engine clock have gone by,
// whichever comes first; between those it costs no system call.  A stop
// already taken (ttyabort) is reported at every check.
int emitstopcheck();
constexpr int kStopPollChecks = 64;
constexpr int64_t kStopPollMs = 50;
// The engine's clock in milliseconds: emitclockms when a test installed
// one, else the machine's coarse monotonic clock (a few milliseconds of
// grain, read without a system call).
int64_t emitnowms();
extern int64_t (*emitclockms)();
// The page number while output is open, else 0.
int emitpageno();
// 80 "-", then the end of the line.
void emitrule();
// The page header at the start of a report's heading operation.  While the
// output is open: the title line, the page line and an empty line are
// emitted; returns 1.  Otherwise (a failed destination): the title line of
// the screen shows reporttitle and row 3 on shows colheads, subhead and 80
// "-" in attr; returns 0, and the caller emits nothing more.
int emitheading(int attr, const char* colheads, const char* subhead);
// emitrule, then "<title> PRINTED:  <count>"; the caller ends the line.
void emittrailer(const char* title, int count);
// Row 24 (after emitflush): "ESC pressed" when ttyabort is set; else, when the output failed
// during the report, "printer error - <reason>" again (the report's walk
// has written over the first notice; the reason is the print job's when
// it failed, else the error number's text); else "DONE"; in COL_LRED, the
// rest of the row blanked in COL_CYAN.
void emitdone();

}  // namespace vx

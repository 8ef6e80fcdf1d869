// The keyboard: internal key codes, key reads, hot keys, pauses.
//
// Key codes are signed 16-bit values held in int.  Hot keys are negative;
// character keys are their character code (Enter and Ctrl-J 10, Esc and Tab
// 27, Backspace 8); the listed extended keys are their scan code plus 100.
// Extended keys not listed below are dropped by ttykey and never returned.
//
// Every key read redraws the status-line clock (row 25, columns 74-80) in
// the screen image; it reaches the display with the next ttyrefresh.
#pragma once

#include <cstdint>

namespace vx {

// Hot keys: handled inside ttygetkey, never returned by it.
constexpr int KEY_REDRAW = -1;  // Ctrl-Z: repaint the whole screen
constexpr int KEY_SAVE = -2;    // F2: append the screen to "screen.sav"
constexpr int KEY_HELP = -3;    // F1: help for helptopic
constexpr int KEY_INFO = -4;    // F10: information window
constexpr int KEY_DIAL1 = -5;   // F3: dial phone 1 (handler argument 0)
constexpr int KEY_DIAL2 = -6;   // F4: dial phone 2 (handler argument 1)
constexpr int KEY_INCALL = -7;  // F9: log an incoming call (handler argument 2)
constexpr int KEY_SEARCH = -8;  // F7: search the companies (handler argument 0)

// A typed character that code page 437 lacks (ł, €, a CJK character, an
// emoji): not a hot key, returned by ttygetkey like a character; ttyforeign
// gives the character.  The line editor refuses it with a message.  Kept
// well away from the hot keys' codes.
constexpr int KEY_FOREIGN = -100;

// Character keys.  A typed letter that code page 437 holds is its byte
// (0x80-0xFF for the accented ones); those from 171 up share their codes
// with the extended keys below, and ttyrawext tells the two apart.
constexpr int KEY_BS = 8;
constexpr int KEY_ENTER = 10;
constexpr int KEY_ESC = 27;

// Extended keys: scan code + 100.
constexpr int KEY_HOME = 171;
constexpr int KEY_UP = 172;
constexpr int KEY_PGUP = 173;
constexpr int KEY_LEFT = 175;
constexpr int KEY_RIGHT = 177;
constexpr int KEY_DOWN = 180;
constexpr int KEY_PGDN = 181;
constexpr int KEY_DEL = 183;
constexpr int KEY_CLEFT = 215;
constexpr int KEY_CRIGHT = 216;
constexpr int KEY_CEND = 217;

// The abort flag.  Set when the operator presses ESC (or Tab) where stopping
// is allowed: ttywait, ttystopcheck, the line editor at the start of a field.
// Cleared by ttywait on any other key and by the line editor on every other
// ending.  Callers test it after prompts and during output.
extern uint8_t ttyabort;

// Help key of the text F1 shows, a short lower-case string such as "c_name".
// Assigned by the line editor and by ttywait from their help-key argument.
// REQUIRES: what is assigned lives for the rest of the run (a string
// literal); never nullptr.  Starts as "".
extern const char* helptopic;

// Waits for one key (running the idle routines first, see ttysetidle).
// Returns its character code for a character key, or its scan code for a
// key without a character; character 13 is returned as 10; KEY_FOREIGN for
// a typed character code page 437 lacks.  Records the kind (see ttyrawext)
// and redraws the clock.
int ttyrawkey();

// True when the last ttyrawkey read an extended key (no character).
bool ttyrawext();

// The Unicode character of the last KEY_FOREIGN read (0 before any).
char32_t ttyforeign();

// Idle routines: work done while the operator sits at a prompt (flushing
// changes to disk).  Before each wait for a key, ttyrawkey looks whether a
// key is waiting; while none is, it waits on the keyboard until the next
// routine is due and runs every installed routine whose delay has passed
// since the wait began.
// Each routine runs at most once per wait (one idle spell): after it ran it
// runs again only once a key has come and the next wait is as long.  A
// delay of 0 runs the routine at once when a wait finds no key waiting.
// Once every routine has run, the wait blocks as it would without them.
// A key typed meanwhile ends the wait as it arrives.
// REQUIRES: a routine reads no keys and leaves the screen image, the
// cursor and the line editor's results as they were; it may install or
// remove routines (its own included).
using IdleRoutine = void (*)();
constexpr int kIdleRoutines = 4;  // how many can be installed at once
// Installs routine with its delay in seconds (at least 0), or changes the
// delay of one already installed.  Returns true; false, nothing installed,
// when kIdleRoutines others are installed or routine is nullptr.
bool ttysetidle(IdleRoutine routine, double seconds);
// Removes routine.  Returns true; false when it was not installed.
bool ttydropidle(IdleRoutine routine);
// True when routine is installed.
bool ttyhasidle(IdleRoutine routine);
// Removes every idle routine (part of ttyreset).
void ttyidlereset();
// Runs the idle routines as one wait for a key would, and returns as soon
// as a key is waiting or every routine has had its turn (ttyrawkey and
// ttybioskey call it before they block; nothing else needs to).
void ttyidlewait();

// Waits for one key straight from the keyboard: returns 1 and puts the
// character code in key for a character key, or returns 0 and puts the scan
// code in key for an extended key.  No translation, no clock, no hot keys.
int ttybioskey(int& key);

// Translates one physical key through the fixed key table.  value is the
// character code (extended == false; 13 already turned into 10) or the scan
// code (extended == true).  Returns true and sets code for a key that yields
// a code (unlisted character keys yield themselves); returns false, code
// unchanged, for an unlisted extended key.
bool ttytranslate(int value, bool extended, int& code);

// Reads keys with ttyrawkey until one translates; returns its code.  Hot key
// codes are returned as they are (ttygetkey handles them).
int ttykey();

// Reads keys with ttykey, runs the hot keys itself and returns the first key
// that is not a hot key.  This is the read used at every prompt.
//   Ctrl-Z: ttyredraw.   F2: ttysavescreen.
//   F1, F10: the cursor is remembered, the installed handler runs, the cursor
//            is put back and the screen refreshed.
//   F3, F4, F9: the installed handler runs with 0, 1 or 2.
//   F7: the installed handler runs with 0.
// A hot key with no handler installed does nothing.  Handlers may read keys
// themselves (and so nest hot keys).
int ttygetkey();

// 1 while the company pages run: the dial and incoming-call keys act only
// then.  The phone log's editing and the dialer clear it while they wait.
// Owned here because the dial handlers, above the pages, read it.
extern int dialok;

// 1 while the record browser runs one of its pages' edit routines or its
// add: the dial keys and the search key then do nothing but say
// kFinishEdit, since the edit holds unsaved fields in the company buffer.
// Set by the browser; owned here beside dialok.
extern int pageediting;
inline constexpr const char* kFinishEdit = "finish or leave the edit first";

// Runs edit with the dial keys off, then puts dialok back: an edit routine
// holds typed but unsaved fields in the company buffer, which a logged
// call would otherwise write to the database.
template <int (*edit)()>
int withoutdial() {
  const int saved = dialok;
  dialok = 0;
  const int result = edit();
  dialok = saved;
  return result;
}

// Hot-key handlers installed by the upper layers at start-up.
using HotKeyHandler = void (*)(int arg);
// Installs handler (nullptr empties the slot) for code, one of KEY_HELP,
// KEY_INFO, KEY_DIAL1, KEY_DIAL2, KEY_INCALL, KEY_SEARCH.  Returns false, and changes
// nothing, for any other code (F2 and Ctrl-Z belong to the console).
bool ttysethotkey(int code, HotKeyHandler handler);

// "Press any key" pause: helptopic = helpkey; a "." in COL_CYAN at the cursor
// (cursor not moved); refresh; one key through ttygetkey.  ESC or Tab sets
// ttyabort and returns 1; any other key clears ttyabort and returns its code.
// REQUIRES: helpkey is a string literal (see helptopic).
int ttywait(const char* helpkey);

// Poll for long output loops, between lines.  Returns 1 when output is to
// stop, else 0.  Input not from a console: 0.  ttyabort already set: 1.
// While keys are waiting: F1, ESC or Tab set ttyabort and give 1; Space
// shows the pause notice on row 24 and waits with ttywait("dopause") (hot
// keys work there), then blanks row 24 and returns ttyabort; other keys are
// dropped.  Hot keys do not work here.
int ttystopcheck();

}  // namespace vx

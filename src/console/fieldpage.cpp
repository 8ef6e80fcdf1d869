// The field-page edit loop (fpedit), the input and store of one field
// (fpask) and the integer slots of the kinds that store numbers.
//
// Field numbers are 1-based, as in the label table and nextfield; the
// table entry of field i is fields[i - 1].  Integers in slots are
// little-endian whatever the host, so what a page stores is what the file
// holds.
#include "console/fieldpage.h"

#include "console/colours.h"
#include "console/dateprompt.h"
#include "console/keys.h"
#include "console/labels.h"
#include "console/lineedit.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "console/slots.h"
#include "console/strutil.h"

namespace vx {

namespace {

uint8_t swapnibbles(uint8_t a) { return static_cast<uint8_t>((a << 4) | (a >> 4)); }

const FieldDef& def(const FieldPage& page, int field) { return page.fields[field - 1]; }

void hilite(const FieldPage& page, int field) {
  const FieldDef& f = def(page, field);
  int width = f.hiwidth;
  // lens is indexed by the field number itself, not by field - 1 as fields is, so its entry 0 goes
  // unused.
  if (width == 0 && page.lens != nullptr) width = page.lens[field];
  ttyhilite(swapnibbles(colour(COL_GREY)), colour(page.plaincol), labelrow(page.labels, field),
            labelfieldcol(page.labels, field), width);
}

void prompt(const FieldPage& page, int field) {
  const FieldDef& f = def(page, field);
  if (f.prompt == nullptr) {
    if (page.prompt != nullptr) page.prompt(field);
    return;
  }
  const int attr = colour(COL_LCYAN);
  if (page.promptrow == 23)
    ttymsg23(attr, f.prompt);
  else
    ttymsg22(attr, f.prompt);
  if (f.words == nullptr && f.tail == nullptr) return;
  if (f.words != nullptr) showchoices(f.words, -1);
  if (f.tail != nullptr) ttyputs(attr, f.tail);
  ttyclreol(attr);
}

// A size of 0 stores nothing, leaving the text in inbuf for the stored hook. Capitals are made in
// the slot after the copy, so inbuf keeps the text as typed.
void storetext(const FieldPage& page, int field, bool upcase) {
  const FieldDef& f = def(page, field);
  if (f.size == 0) return;
  char* slot = fpslot(page, field);
  slotput(slot, f.size, inbuf);
  if (upcase) strupper(slot);
}

}  // namespace

char* fpslot(const FieldPage& page, int field) {
  return static_cast<char*>(page.record) + def(page, field).offset;
}

int32_t fpgetint(const FieldPage& page, int field) {
  const auto* b = reinterpret_cast<const uint8_t*>(fpslot(page, field));
  switch (def(page, field).size) {
    case 1: return b[0];
    // Bytes FF FF give 65535 here, so a -1 stored in two bytes does not read back as -1; four
    // bytes of FF do.
    case 2: return static_cast<int32_t>(b[0] | b[1] << 8);
    case 4:
      // Each byte is widened to unsigned first, because a top byte of 0x80 or more shifted by 24
      // would not fit a signed int.
      return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                  static_cast<uint32_t>(b[2]) << 16 |
                                  static_cast<uint32_t>(b[3]) << 24);
  }
  return 0;
}

void fpsetint(const FieldPage& page, int field, int32_t value) {
  const int size = def(page, field).size;
  if (size != 1 && size != 2 && size != 4) return;
  auto* b = reinterpret_cast<uint8_t*>(fpslot(page, field));
  const auto v = static_cast<uint32_t>(value);
  // The value 300 (0x012C) puts 2C 01 into a two-byte slot, but only 2C into a one-byte slot,
  // which then reads back as 44.
  for (int i = 0; i < size; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
}

int fpask(const FieldPage& page, int field) {
  const FieldDef& f = def(page, field);
  prompt(page, field);
  const char* cmds = page.cmds;
  int answer = 0;
  // Every store here also needs inentered, so leaving a field without typing keeps its slot. The
  // tests on answer differ: numbers and dates succeed with 1, a letter gives its 1-based number,
  // and for yes or no 0 is a real answer.
  switch (f.kind) {
    case FK_TEXT:
    case FK_UPPER:
      askstr(f.inwidth != 0 ? f.inwidth : f.size, cmds, nullptr, f.helpkey);
      if (inentered) storetext(page, field, f.kind == FK_UPPER);
      break;
    case FK_STATE:
      askstate(cmds, nullptr, f.helpkey);
      if (inentered) storetext(page, field, true);
      break;
    case FK_NUMBER:
      answer = asknum(f.picture, f.lo, f.hi, cmds, nullptr, f.helpkey);
      if (answer == 1 && inentered) fpsetint(page, field, innumber);
      break;
    case FK_DATE:
      answer = askdate(static_cast<DayNumber>(f.lo), static_cast<DayNumber>(f.hi), cmds, nullptr,
                       f.helpkey);
      if (answer == 1 && inentered) fpsetint(page, field, indate);
      break;
    case FK_CHOICE:
      answer = askletter(cmds, f.letters != nullptr ? f.letters : "", f.helpkey);
      if (answer > 0 && inentered) {
        // For the second letter answer is 2: with lo 0 the value is 0 + 2 - 1 = 1, with a map it
        // is the byte map[1].
        const int32_t value =
            f.map != nullptr ? static_cast<unsigned char>(f.map[answer - 1]) : f.lo + answer - 1;
        fpsetint(page, field, value);
      }
      break;
    case FK_YESNO:
      answer = askyn(cmds, f.helpkey);
      if (answer >= 0 && inentered) fpsetint(page, field, answer);
      break;
    case FK_LETTERS:
      askletters(cmds, f.letters != nullptr ? f.letters : "", f.helpkey);
      break;
  }
  if (inentered && page.stored != nullptr) page.stored(field);
  return inentered;
}

int fpedit(const FieldPage& page, int first, int& changed) {
  // Must precede the loop: nextfield compares the rows and columns in FieldPos, which may still
  // describe another page.
  setfields(page.labels);
  const int count = page.count < kMaxFields ? page.count : kMaxFields;
  int field = first;
  int passed = 0;  // fields passed over since the last one that asked
  for (;;) {
    if (page.before != nullptr) page.before(field);
    hilite(page, field);
    if (page.editable == nullptr || page.editable(field)) {
      passed = 0;
      fpask(page, field);
      if (ttyabort) break;
      if (inentered) {
        changed = 1;
        if (page.draw != nullptr) page.draw(field);
      }
    } else if (++passed == count) {
      // The last move can circle without reaching every field: after Home with field 1 closed,
      // nextfield keeps returning 1. Once count turns in a row have asked nothing, 'e' steps
      // through the fields one by one, so with 4 fields the switch comes at the 4th pass and the
      // loop gives up at the 8th.
      incmd = 'e';  // none open that way: go on forwards, where every field lies
    } else if (passed >= 2 * count) {
      field = first;  // no field of the page is open
      break;
    }
    // Only incmd 's' makes nextfield return less than 1; field is not yet advanced, so the caller
    // gets the field that was left.
    const int next = nextfield(field, count);
    if (next < 1) break;
    field = next;
  }
  ttyunhilite();
  ttymove(24, 1);
  return field;
}

}  // namespace vx

// The rows of an import and the readers they come from.
//
// The import (importrun.h) checks and stores rows; a RowSource reads them
// from a file of one format and says, for every value, which column of the
// company record it belongs to.  The CSV reader with its header sets is
// one (csvsource.h).  A reader of another format (a file of cards, a
// folder of them) plugs in the same way and gets everything else from the
// import: the code page 437 conversion, blanks for control characters,
// values cut to their field, the lookup by name, stamps, batches through
// the journal, signals, --product, --dry-run, the progress line and the
// summary.  Its contract:
//   - start() opens the input and reads what comes before the rows (a
//     header row).  The import calls it twice: once to read the whole
//     input as a check before anything is written, and again to store the
//     rows, so it must start over at the beginning each time.
//   - next() gives one row at a time.  Values are the file's text decoded
//     into UTF-8 (quoting and escapes of the format undone), not yet
//     converted or cut: the import does that for every format alike.  A
//     row gives a column at most once; the "name" column says which
//     company the row is (a row without a name is skipped).
//   - A value the format has no place for in the record is the reader's to
//     mention, once, in the notes of start(), never once a row.
//   - The reader holds at most its read buffer and one row, so that an
//     import of any size runs in the memory of one batch.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "columns.h"

namespace vx::admin {

// One value of a row: the column it goes to and its text (UTF-8).
struct ImportValue {
  const Column* column = nullptr;
  std::string text;
};

struct ImportRow {
  int line = 0;  // where the row starts in its file (1-based), for messages
  std::vector<ImportValue> values;
};

class RowSource {
 public:
  enum Result { kRow, kEnd, kBroken };

  virtual ~RowSource() = default;

  // The input's name in messages (the file's path as given).
  virtual const std::string& name() const = 0;

  // Starts at the beginning of the input.  Returns "" and the lines to show
  // before any row in *notes (first which kind of file it was taken for,
  // then what it holds that the record has no place for); else why the
  // input cannot be imported at all ("cannot be read: <reason>", "the
  // header row has no name column").
  virtual std::string start(std::vector<std::string>* notes) = 0;

  // The next row into *row: kRow; kEnd after the last; kBroken with *why
  // saying where the input is broken ("line 7: a quoted field is not
  // closed"), after which the input is not read further.
  virtual Result next(ImportRow* row, std::string* why) = 0;

  // Bytes of the input read so far and its whole size, for the per cent
  // of the progress line (size 0: not known).
  virtual uint64_t consumed() const = 0;
  virtual uint64_t size() const = 0;
};

}  // namespace vx::admin

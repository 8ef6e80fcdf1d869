// The import: rows from a RowSource (rowsource.h) into the company
// database of an installation.
//
// The input is read twice.  First whole, as a check: an input that is
// broken anywhere (not UTF-8, a quote not closed) is refused and nothing is
// written.  Then row by row into the database: a row whose company name
// (after conversion, letter case of a-z ignored) is on file changes that
// company, which keeps its name as written there; other rows add one.
// Every text is converted as importtext does and cut to its field, the
// cut listed; a value that does not fit its kind (a date that is none, a
// code outside A-L) skips the row, listed with its line.  A row without a
// product keeps the one on file, else takes the one given with
// --product, else it is listed and
// skipped.  A new company gets the time of the import as its "added"
// stamp unless the row gives one; a changed company gets it as its
// "changed" stamp unless the row gives one.
//
// The rows go into the database in batches of batchrows through its redo
// journal: each batch is one sync, so a kill or a power cut at any moment
// leaves the database as of the last finished batch, and the next open
// (of the program or of this tool) writes the journal's last commits into
// the files without recover.  SIGINT, SIGTERM, SIGHUP and SIGPIPE end the
// import after the batch in progress (importstop.h).
//
// Messages: the source's notes first, then a line for every row skipped,
// cut or converted ("FILE: line N: ..."), then the summary "A added, C
// changed, S skipped", all on standard output; a refusal, a failure of the
// database and a stop by a signal on standard error, with the number of
// rows finished.  With standard error a terminal, a progress line there.
#pragma once

#include <functional>
#include <string>

#include "importstore.h"
#include "rowsource.h"

namespace vx::admin {

struct ImportOptions {
  // Given (UTF-8) to rows without a product; "" gives none.
  std::string product;
  // Read and check everything, look every name up, and say what would be
  // added, changed and skipped; nothing is written, the database is opened
  // for reading only.  (The names the run would add are kept as 64-bit
  // hashes, so that a name that comes twice counts as a change the second
  // time.)
  bool dryrun = false;
  // Rows per batch (per sync).
  long batchrows = 1000;
  // Called after each batch is synced, with the rows finished so far (for
  // tests that watch the batches; may be empty).
  std::function<void(long rows)> onbatch;
};

// Imports the rows of src into the installation in dir (which the process
// enters, as every command does).  Returns kDone when every row was stored,
// kFailed when a row was skipped, the input or the installation could not
// be used, the database failed or a signal stopped it.
int importrows(RowSource& src, const std::string& dir, const ImportOptions& options);

// The same into another store (opened by the import after the check).
int importinto(RowSource& src, CompanyStore& store, const ImportOptions& options);

}  // namespace vx::admin

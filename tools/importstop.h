// The signals that end an import after its current batch: SIGINT (Ctrl-C),
// SIGTERM (a shutdown, kill), SIGHUP (the terminal closed) and SIGPIPE
// (the reader of standard output gone, as with "| head").  Without them
// a signal would end the process between two batches' worth of changes
// held in memory; with them the import stores and syncs what it has read
// and says how far it got.
#pragma once

namespace vx::admin {

class ImportStop {
 public:
  // Catches the four signals until the destructor puts back what was there.
  ImportStop();
  ~ImportStop();
  ImportStop(const ImportStop&) = delete;
  ImportStop& operator=(const ImportStop&) = delete;

  // The first signal caught since the constructor, or 0.
  static int caught();
};

// "SIGINT", "SIGTERM", "SIGHUP", "SIGPIPE", or "signal N".
const char* signalname(int sig);

}  // namespace vx::admin

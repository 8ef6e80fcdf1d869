// A progress line for a veldrix-admin command that may run long (check,
// recover and reindex over a large database, export, import).
//
//   Progress p("check", "steps", total);   // nothing shown yet
//   for (...) { ...; p.update(done); }     // cheap: call it for every item
//   p.finish();                            // or let p go out of scope
//
// The line appears on standard error only once the command has run for a
// second and only when standard error is a terminal; in a pipe, a file or
// a test it never appears, so the output of the command stays as it was.
// It is redrawn in place ("\r") at most five times a second:
//   veldrix-admin check: 450000 of 1000000 steps (45%)
//   veldrix-admin import: 1200 rows                      (no total known)
// finish() (and the destructor) clears the line again, so what the command
// prints next starts at the left margin of an empty line.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vx::admin {

class Progress {
 public:
  // command: the tool's command ("check"); unit: what is counted
  // ("companies"); total: how many in all, 0 when not known.
  Progress(std::string command, std::string unit, uint64_t total);
  // For tests: the line goes to fd (shown only when fd is a terminal), and
  // clock gives the seconds since some fixed moment.
  Progress(std::string command, std::string unit, uint64_t total, int fd,
           std::function<double()> clock);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // done items of total so far.
  void update(uint64_t done);
  // As update, but the line says "veldrix-admin COMMAND: " and text()
  // instead of a count; text is called only when the line is drawn.
  void updatetext(const std::function<std::string()>& text);
  // A new total (when the command learns it on the way).
  void settotal(uint64_t total) { total_ = total; }
  // Clears the line when it was shown; later updates show nothing.
  void finish();

 private:
  bool due();
  void draw(uint64_t done);
  void drawline(const std::string& line);

  std::string command_, unit_;
  uint64_t total_;
  int fd_;
  bool terminal_;
  std::function<double()> clock_;
  double start_ = 0, lastdraw_ = -1;
  size_t shown_ = 0;  // the length of the line on the screen, 0 when none
  bool finished_ = false;
};

}  // namespace vx::admin

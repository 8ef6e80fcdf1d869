// The progress line of the tool's long commands (adminprogress.h).  It is
// written straight to the terminal's descriptor, not through stdio, so it
// never mixes into a half-written line of the command's own output
// buffer.
#include "adminprogress.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace vx::admin {

namespace {

constexpr double kQuietSeconds = 1.0;  // no line for a command faster than this
constexpr double kRedrawSeconds = 0.2;

double steadyseconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Writes all of text to fd; a terminal that has gone away is left alone.
void put(int fd, const std::string& text) {
  size_t at = 0;
  while (at < text.size()) {
    const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
    if (n <= 0) return;
    at += static_cast<size_t>(n);
  }
}

}  // namespace

Progress::Progress(std::string command, std::string unit, uint64_t total)
    : Progress(std::move(command), std::move(unit), total, STDERR_FILENO, steadyseconds) {}

Progress::Progress(std::string command, std::string unit, uint64_t total, int fd,
                   std::function<double()> clock)
    : command_(std::move(command)),
      unit_(std::move(unit)),
      total_(total),
      fd_(fd),
      terminal_(::isatty(fd) == 1),
      clock_(std::move(clock)) {
  if (terminal_) start_ = clock_();
}

Progress::~Progress() { finish(); }

bool Progress::due() {
  if (!terminal_ || finished_) return false;
  const double now = clock_();
  if (now - start_ < kQuietSeconds) return false;
  if (lastdraw_ >= 0 && now - lastdraw_ < kRedrawSeconds) return false;
  lastdraw_ = now;
  return true;
}

void Progress::update(uint64_t done) {
  if (due()) draw(done);
}

void Progress::updatetext(const std::function<std::string()>& text) {
  if (due()) drawline("veldrix-admin " + command_ + ": " + text());
}

void Progress::draw(uint64_t done) {
  char buf[160];
  if (total_ > 0) {
    const uint64_t pct = (done > total_ ? total_ : done) * 100 / total_;
    std::snprintf(buf, sizeof buf, "veldrix-admin %s: %llu of %llu %s (%llu%%)", command_.c_str(),
                  static_cast<unsigned long long>(done), static_cast<unsigned long long>(total_),
                  unit_.c_str(), static_cast<unsigned long long>(pct));
  } else {
    std::snprintf(buf, sizeof buf, "veldrix-admin %s: %llu %s", command_.c_str(),
                  static_cast<unsigned long long>(done), unit_.c_str());
  }
  drawline(buf);
}

void Progress::drawline(const std::string& text) {
  std::string line = text;
  // Spaces over what is left of a longer line before.
  const size_t len = line.size();
  if (shown_ > len) line.append(shown_ - len, ' ');
  std::fflush(stdout);  // the command's own lines first, whole
  put(fd_, "\r" + line);
  shown_ = len > shown_ ? len : shown_;
}

void Progress::finish() {
  if (finished_) return;
  finished_ = true;
  if (shown_ == 0) return;
  put(fd_, "\r" + std::string(shown_, ' ') + "\r");
  shown_ = 0;
}

}  // namespace vx::admin

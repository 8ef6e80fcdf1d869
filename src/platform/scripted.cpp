// Scripted backend: keys from a queue, cells into an array, a fake clock.
#include "platform/scripted.h"

namespace vx {

namespace {

// Days since 1 January 1970 of a civil date, and back (proleptic Gregorian).
long daysfromcivil(int y, int m, int d) {
  // January and February count as months 10 and 11 of the year before, which puts a leap day at
  // the very end of the shifted year.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  // Days since 1 March. For 5 January 1987 this is 306 + 4 = 310, and the function returns 6213.
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civilfromdays(long z, int& y, int& m, int& d) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  // Takes the leap days out before dividing by 365. On the last day of an era, 146096, the final
  // term keeps the result at 399 instead of 400.
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

}  // namespace

ScriptedPlatform::ScriptedPlatform() { setclock(1987, 1, 5, 9 * 3600); }

void ScriptedPlatform::type(const std::string& text) {
  for (unsigned char c : text) keys_.push_back(Queued{RawKey{c, 0}});
}

void ScriptedPlatform::key(uint8_t ch, uint8_t scan) { keys_.push_back(Queued{RawKey{ch, scan}}); }

void ScriptedPlatform::foreign(char32_t u) { keys_.push_back(Queued{RawKey{0, 0, u}}); }

void ScriptedPlatform::pause(double seconds) {
  // A gap above 0 is what marks an entry as a pause, so a zero or negative one would be read as a
  // key.
  if (seconds > 0) keys_.push_back(Queued{RawKey{}, seconds});
}

void ScriptedPlatform::passpauses(bool wait) {
  while (!keys_.empty() && keys_.front().gap > 0) {
    // The end is fixed once, when the pause is first seen at the front; later polls compare
    // against it instead of starting the wait again.
    if (gapdue_ < 0) gapdue_ = clocksecs() + keys_.front().gap;
    const double left = gapdue_ - clocksecs();
    if (left > 0) {
      if (!wait) return;
      seconds_ += left;
      while (seconds_ >= 86400) {
        seconds_ -= 86400;
        ++days_;
      }
    }
    keys_.pop_front();
    gapdue_ = -1;
  }
}

// Polling has an effect: it starts the timer of a pause at the front and drops pauses that are
// over.
bool ScriptedPlatform::keywaiting() {
  passpauses(false);
  return !keys_.empty() && keys_.front().gap <= 0;
}

void ScriptedPlatform::setclock(int year, int month, int day, long seconds) {
  days_ = daysfromcivil(year, month, day);
  seconds_ = static_cast<double>(seconds);
}

void ScriptedPlatform::advance(long seconds) {
  seconds_ += static_cast<double>(seconds);
  while (seconds_ >= 86400) {
    seconds_ -= 86400;
    ++days_;
  }
}

std::string ScriptedPlatform::consoleopen() {
  open_ = true;
  return "";
}

RawKey ScriptedPlatform::waitkey() {
  passpauses(true);
  if (keys_.empty() && onempty_ != nullptr) onempty_(*this);
  // The hook may have queued pauses ahead of its keys, so they are waited out too; if no key
  // follows them, the run still ends.
  passpauses(true);
  if (keys_.empty()) throw ScriptEnd{};
  RawKey k = keys_.front().key;
  keys_.pop_front();
  return k;
}

void ScriptedPlatform::putcell(int row, int col, uint16_t cell) {
  if (row < 0 || row >= kScreenRows || col < 0 || col >= kScreenCols) return;
  cells_[row * kScreenCols + col] = cell;
  foreign_[row * kScreenCols + col] = 0;
  puts_.push_back(Put{row, col, cell});
}

void ScriptedPlatform::putforeign(int row, int col, char32_t u, uint8_t attr) {
  putcell(row, col, static_cast<uint16_t>((attr << 8) | '?'));
  if (row >= 0 && row < kScreenRows && col >= 0 && col < kScreenCols) foreign_[row * kScreenCols + col] = u;
}

void ScriptedPlatform::tone(unsigned divisor, unsigned ticks) {
  tones_.push_back(Tone{divisor, ticks});
  waitticks(ticks);
}

void ScriptedPlatform::waitticks(unsigned ticks) {
  // A queued pause counts as input here, so only ticks waited on an empty queue add up. The limit
  // is passed after 1,572,480 ticks, and the throw comes before the clock moves.
  if (!keys_.empty()) {
    idle_ = 0;
  } else if ((idle_ += ticks / 18.2) > 86400) {
    idle_ = 0;
    throw ScriptEnd{};
  }
  seconds_ += ticks / 18.2;
  while (seconds_ >= 86400) {
    seconds_ -= 86400;
    ++days_;
  }
}

LocalTime ScriptedPlatform::now() {
  LocalTime t;
  civilfromdays(days_, t.year, t.month, t.day);
  t.seconds = static_cast<long>(seconds_);
  return t;
}

uint16_t ScriptedPlatform::serialinit(int port, uint8_t params) {
  serialparams_[port] = params;
  auto it = serialstatus_.find(port);
  return it == serialstatus_.end() ? 0 : it->second;
}

uint16_t ScriptedPlatform::serialsend(int port, uint8_t byte) {
  auto it = serialstatus_.find(port);
  uint16_t st = it == serialstatus_.end() ? 0 : it->second;
  // Only the time-out bit holds a byte back; a port with no status set reads 0 and records
  // everything.
  if ((st & kSerialTimeout) == 0) serial_[port].push_back(static_cast<char>(byte));
  return st;
}

uint8_t ScriptedPlatform::printerinit(int port) { return printerstatus(port); }

uint8_t ScriptedPlatform::printersend(int port, uint8_t byte) {
  uint8_t st = printerstatus(port);
  if ((st & (kPrinterTimeout | kPrinterIoError | kPrinterOutOfPaper)) == 0)
    printer_[port].push_back(static_cast<char>(byte));
  return st;
}

uint8_t ScriptedPlatform::printerstatus(int port) {
  auto it = printerstatus_.find(port);
  return it == printerstatus_.end() ? (kPrinterSelected | kPrinterNotBusy) : it->second;
}

std::string ScriptedPlatform::printerclose(int port) {
  ++printercloses_[port];
  const std::string& all = printer_[port];
  const size_t from = jobstart_[port];
  jobs_[port].push_back(all.substr(from < all.size() ? from : all.size()));
  jobstart_[port] = all.size();
  return jobresult_[port];
}

void ScriptedPlatform::scriptcommand(const CommandResult& result, double seconds) {
  scripts_.push_back(Scripted{result, seconds});
}

bool ScriptedPlatform::commandstart(const std::vector<std::string>& argv, CommandResult& r) {
  if (running_) {
    CommandResult ignored;
    commandstop(CommandResult::stopped, ignored);
  }
  commands_.push_back(argv);
  current_ = Scripted{};
  current_.result.outcome = CommandResult::exited;
  if (!scripts_.empty()) {
    current_ = scripts_.front();
    scripts_.pop_front();
  }
  if (current_.result.outcome == CommandResult::notrun) {
    r = current_.result;
    return false;
  }
  running_ = true;
  commanddue_ = clocksecs() + current_.seconds;
  return true;
}

bool ScriptedPlatform::commandended(CommandResult& r) {
  if (!running_) {
    r = CommandResult{};
    return true;
  }
  if (clocksecs() < commanddue_) return false;
  running_ = false;
  r = current_.result;
  return true;
}

void ScriptedPlatform::commandstop(CommandResult::Outcome why, CommandResult& r) {
  if (!running_) return;
  running_ = false;
  ++stops_;
  r = CommandResult{};
  r.outcome = why;
}

const char* ScriptedPlatform::envvar(const char* name) {
  auto it = env_.find(name);
  // The pointer refers to the stored string, so it is good only until that variable is set again
  // or removed.
  return it == env_.end() ? nullptr : it->second.c_str();
}

void ScriptedPlatform::exitprocess(int status) { throw ScriptEnd{true, status}; }

std::string ScriptedPlatform::rowtext(int row) const {
  std::string s;
  // Drops the attribute in the high byte. A cell never written gives a NUL byte, so a row is
  // always 80 bytes long.
  for (int c = 0; c < kScreenCols; ++c) s.push_back(static_cast<char>(cell(row, c) & 0xFF));
  return s;
}

std::string ScriptedPlatform::screentext() const {
  std::string s;
  for (int r = 0; r < kScreenRows; ++r) {
    if (r) s.push_back('\n');
    s += rowtext(r);
  }
  return s;
}

}  // namespace vx

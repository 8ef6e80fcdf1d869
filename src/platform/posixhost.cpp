// Host services that need no terminal: clock, free disk space, tick sleeps
// and the end-of-session signals.  The signal handler does nothing but note
// the signal; the key and tick waits of the terminal backend look at it.
#include "platform/posixhost.h"

#include <signal.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <ctime>

namespace vx {

namespace {

volatile sig_atomic_t endsignal = 0;

// The first signal counts: the close it starts is not restarted by another.
void noteendsignal(int sig) {
  if (endsignal == 0) endsignal = sig;
}

}  // namespace

LocalTime hostnow() {
  LocalTime t;
  const time_t secs = time(nullptr);
  struct tm tmv;
  if (localtime_r(&secs, &tmv) == nullptr) return t;
  t.year = tmv.tm_year + 1900;
  t.month = tmv.tm_mon + 1;
  t.day = tmv.tm_mday;
  // A leap second (tm_sec 60) is folded into the last second of the day.
  long s = tmv.tm_hour * 3600L + tmv.tm_min * 60L + tmv.tm_sec;
  t.seconds = s > 86399 ? 86399 : s;
  return t;
}

uint64_t hostfreebytes() {
  struct statvfs st;
  if (statvfs(".", &st) != 0) return 0;
  return static_cast<uint64_t>(st.f_bavail) * static_cast<uint64_t>(st.f_frsize);
}

void hostsleepticks(unsigned ticks) {
  if (ticks == 0) return;
  // ticks / 18.2 seconds, in nanoseconds, without floating point drift.
  const uint64_t ns = static_cast<uint64_t>(ticks) * 10'000'000'000ULL / 182ULL;
  struct timespec req;
  req.tv_sec = static_cast<time_t>(ns / 1'000'000'000ULL);
  req.tv_nsec = static_cast<long>(ns % 1'000'000'000ULL);
  struct timespec rem;
  while (nanosleep(&req, &rem) != 0 && errno == EINTR) req = rem;
}

void hostcatchsignals() {
  struct sigaction sa {};
  sa.sa_handler = noteendsignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a blocked read returns and the flag is seen
  for (int sig : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) sigaction(sig, &sa, nullptr);
  // A write to a terminal or pipe that is gone fails (EPIPE) instead of
  // ending the run before the database is closed; the commands the
  // platform runs get the default back (command.cpp).
  signal(SIGPIPE, SIG_IGN);
}

bool hostsignalled() { return endsignal != 0; }

void hostreset() { endsignal = 0; }

int hostendsignal() { return endsignal; }

}  // namespace vx

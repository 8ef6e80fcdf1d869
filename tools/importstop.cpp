// Catching the signals that stop an import.
#include "importstop.h"

#include <csignal>
#include <cstdio>

namespace vx::admin {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
volatile std::sig_atomic_t stopsignal = 0;
struct sigaction before[4];

extern "C" void onstop(int sig) {
  if (stopsignal == 0) stopsignal = sig;
}

}  // namespace

ImportStop::ImportStop() {
  stopsignal = 0;
  struct sigaction sa = {};
  sa.sa_handler = onstop;
  sigemptyset(&sa.sa_mask);
  // System calls go on after the handler: the flag is looked at between
  // rows, and a write to a file must not end half done.
  sa.sa_flags = SA_RESTART;
  for (int i = 0; i < 4; ++i) sigaction(kSignals[i], &sa, &before[i]);
}

ImportStop::~ImportStop() {
  for (int i = 0; i < 4; ++i) sigaction(kSignals[i], &before[i], nullptr);
}

int ImportStop::caught() { return stopsignal; }

const char* signalname(int sig) {
  switch (sig) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    case SIGPIPE: return "SIGPIPE";
  }
  static char buf[24];
  std::snprintf(buf, sizeof buf, "signal %d", sig);
  return buf;
}

}  // namespace vx::admin

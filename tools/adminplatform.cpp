// The database tool's platform: the host clock, standard output, exit.
#include "adminplatform.h"

#include <cstdio>
#include <cstdlib>

#include "platform/posixhost.h"

namespace vx::admin {

AdminPlatform& adminplatform() {
  // Built on the first call and shared from then on, so the note runreindex sets is still there
  // when exitprocess reads it.
  static AdminPlatform plat;
  return plat;
}

LocalTime AdminPlatform::now() { return hostnow(); }

uint64_t AdminPlatform::freebytes() { return hostfreebytes(); }

const char* AdminPlatform::envvar(const char* name) { return std::getenv(name); }

void AdminPlatform::writeout(const std::string& text) {
  // Written by length, so zero bytes inside text go out too.
  std::fwrite(text.data(), 1, text.size(), stdout);
}

void AdminPlatform::exitprocess(int status) {
  if (status != 0 && !note_.empty()) std::fprintf(stderr, "%s\n", note_.c_str());
  std::fflush(stdout);
  // Static objects are destroyed here, but the callers' locals are not.
  std::exit(status);
}

}  // namespace vx::admin

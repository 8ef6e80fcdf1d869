// veldrix-admin: picks the sub-command and hands it the remaining words.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "admin.h"
#include "adminplatform.h"
#include "interchange.h"

int main(int argc, char** argv) {
  // A write past the file size limit fails like one on a full disk.
  std::signal(SIGXFSZ, SIG_IGN);
  vx::setplatform(&vx::admin::adminplatform());
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (args.empty()) {
    std::fputs(vx::admin::usagetext().c_str(), stderr);
    return vx::admin::kUsage;
  }
  const std::string cmd = args.front();
  args.erase(args.begin());
  if (cmd == "init") return vx::admin::runinit(args);
  if (cmd == "check") return vx::admin::runcheck(args);
  if (cmd == "export") return vx::admin::runexport(args);
  if (cmd == "import") return vx::admin::runimport(args);
  if (cmd == "find") return vx::admin::runfind(args);
  if (cmd == "help" || cmd == "--help" || cmd == "-h") {
    std::fputs(vx::admin::usagetext().c_str(), stdout);
    return vx::admin::kDone;
  }
  std::fprintf(stderr, "veldrix-admin: unknown command '%s'\n", cmd.c_str());
  std::fputs(vx::admin::usagetext().c_str(), stderr);
  return vx::admin::kUsage;
}

// veldrix-admin: picks the sub-command and hands it the remaining words.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "admin.h"
#include "adminplatform.h"
#include "company/nameindex.h"
#include "interchange.h"
#include "storage/database.h"

int main(int argc, char** argv) {
  // A write past the file size limit fails like one on a full disk.
  std::signal(SIGXFSZ, SIG_IGN);
  vx::setplatform(&vx::admin::adminplatform());
  vx::btUseJournal(true);
  // Every database the tool opens keeps names alike in their key in
  // whole-name order, as the program does.
  vx::nameorderon();
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (args.empty()) {
    std::fputs("veldrix-admin: no command given\n", stderr);
    std::fputs(vx::admin::usagetext().c_str(), stderr);
    return vx::admin::kUsage;
  }
  const std::string cmd = args.front();
  args.erase(args.begin());
  if (cmd == "init") return vx::admin::runinit(args);
  if (cmd == "check") {
    if (args.size() > 1) return vx::admin::usageerror("check: too many arguments", vx::admin::kCheckUsage);
    if (!args.empty() && (args[0].empty() || args[0][0] == '-'))
      return vx::admin::usageerror("check: unknown option '" + args[0] + "'", vx::admin::kCheckUsage);
    return vx::admin::runcheck(args);
  }
  if (cmd == "reindex") return vx::admin::runreindex(args);
  if (cmd == "recover") return vx::admin::runrecover(args);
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

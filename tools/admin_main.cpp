// veldrix-admin: sets up the tool's platform and hands the words of the
// command line to the command table (adminargs.h).
#include <csignal>
#include <string>
#include <vector>

#include "adminargs.h"
#include "adminplatform.h"
#include "company/nameindex.h"
#include "storage/database.h"

int main(int argc, char** argv) {
  // A write past the file size limit fails like one on a full disk.
  std::signal(SIGXFSZ, SIG_IGN);
  vx::setplatform(&vx::admin::adminplatform());
  vx::btUseJournal(true);
  // Every database the tool opens keeps names alike in their key in
  // whole-name order, as the program does.
  vx::nameorderon();
  return vx::admin::runadmin(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
}

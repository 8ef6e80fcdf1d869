// The program: builds the terminal platform, installs it and runs the shell,
// which ends the process itself (status 0 after the exit, 1 after a fatal
// start-up error).
#include "platform/terminal.h"
#include "shell/shell.h"

int main() {
  std::unique_ptr<vx::Platform> terminal = vx::maketerminalplatform();
  vx::setplatform(terminal.get());
  vx::shellmain();
}

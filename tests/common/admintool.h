// veldrix-admin run as the built binary, for the tests of the tool and of
// the program beside it.  A run happens in a given directory through the
// shell, with standard output and error caught in the files "out" and
// "err" of that directory, and gives back the exit status and what the
// two streams held.
#pragma once

#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "common/filetext.h"

namespace vxtest {

struct ToolRun {
  int status = -1;  // the exit status; -1 when the tool did not exit (a signal)
  std::string out, err;
};

// The tool as the build made it.
inline std::filesystem::path adminbinary() { return std::filesystem::path(VX_BINARY_DIR) / "veldrix-admin"; }

// How a run catches the two streams: apart (out and err), or standard
// error joined to standard output in the order written (all in out).
enum class Streams { Apart, Joined };

// Runs exe (the built tool when empty) with args, words of a shell command
// line already quoted as needed, in directory dir.
inline ToolRun runadmin(const std::filesystem::path& dir, const std::string& args,
                        Streams streams = Streams::Apart, const std::filesystem::path& exe = {}) {
  const std::filesystem::path bin = exe.empty() ? adminbinary() : exe;
  const std::string outfile = (dir / "out").string(), errfile = (dir / "err").string();
  std::string cmd = "cd '" + dir.string() + "' && '" + bin.string() + "' " + args + " >'" + outfile + "' ";
  cmd += streams == Streams::Joined ? "2>&1" : "2>'" + errfile + "'";
  const int raw = std::system(cmd.c_str());
  ToolRun r;
  r.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = slurp(outfile);
  if (streams == Streams::Apart) r.err = slurp(errfile);
  return r;
}

}  // namespace vxtest

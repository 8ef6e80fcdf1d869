// A tmux server of the test's own, for driving a program on a real
// terminal: start it in a window of a given size, type keys with
// send-keys, read the screen back with capture-pane.
//
// Each TmuxServer has its own socket (tmux -L), runs with no
// configuration file, and is killed when the object goes.  Rows and
// columns of captured screens are 0-based.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace vxe2e {

// One screen cell as captured with its attributes.  Colours are terminal
// colour numbers 0..255, -1 for the terminal's default.
struct StyledCell {
  std::string text;  // the character, UTF-8
  int fg = -1;
  int bg = -1;
  bool bold = false;
  bool underline = false;
  bool blink = false;
  bool reverse = false;
};

// Splits one line of "capture-pane -e" output into cells, following the
// SGR sequences in it.  The style carries over from the previous line, as
// tmux writes it.
std::vector<StyledCell> parsesgrline(const std::string& line, StyledCell& style);

// Quotes s for the shell.
std::string shquote(const std::string& s);

class TmuxServer {
 public:
  TmuxServer();
  ~TmuxServer();
  TmuxServer(const TmuxServer&) = delete;
  TmuxServer& operator=(const TmuxServer&) = delete;

  // Runs "tmux <args>" on this server; returns its standard output, and the
  // exit status in *status when given.
  std::string tmux(const std::string& args, int* status = nullptr);

  // Starts a session `name` in a cols x rows window running the shell
  // command `command`.  Returns false when tmux refuses.
  bool start(const std::string& name, int cols, int rows, const std::string& command);

  // The visible screen of session `name`, one string per row (trailing
  // blanks cut by tmux).
  std::vector<std::string> screen(const std::string& name);
  // The same with the attributes of each cell.
  std::vector<std::vector<StyledCell>> styledscreen(const std::string& name);

  // Types tmux key names (send-keys); literal sends the text as it is.
  void keys(const std::string& name, const std::vector<std::string>& names, bool literal = false);

  // Polls the screen until pred holds or the time runs out; returns whether
  // it held.  The last screen seen is left in *last when given.
  bool waitscreen(const std::string& name,
                  const std::function<bool(const std::vector<std::string>&)>& pred,
                  std::vector<std::string>* last = nullptr,
                  std::chrono::milliseconds timeout = std::chrono::seconds(15));

  // The value of a tmux format (e.g. "#{pane_pid}") for session `name`.
  std::string format(const std::string& name, const std::string& fmt);

 private:
  std::string socket_;
};

// Polls until pred holds or the time runs out.
bool waitfor(const std::function<bool()>& pred,
             std::chrono::milliseconds timeout = std::chrono::seconds(15));

}  // namespace vxe2e

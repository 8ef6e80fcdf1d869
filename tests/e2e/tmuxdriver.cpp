// The tmux driver of the terminal tests: commands through the shell,
// screens from capture-pane, and the reading of SGR attribute sequences.
#include "tmuxdriver.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace vxe2e {

namespace {

// Builds shell command lines for a private tmux server, runs them through popen and turns the
// output into rows or styled cells. Starting, capturing, typing and format queries all go through
// TmuxServer::tmux, which adds the socket name chosen in the constructor; the destructor uses it
// to kill the server. Styled captures pass from splitlines to parsesgrline, which hands each
// attribute sequence to applysgr. Waiting is polling: waitscreen captures repeatedly inside
// waitfor. A session must be started before it is captured or typed into.
std::atomic<int> servers{0};

std::vector<std::string> splitlines(const std::string& s) {
  std::vector<std::string> lines;
  std::string cur;
  for (char c : s) {
    if (c == '\n') {
      lines.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  // Text after the last newline still counts as a row, while a final newline adds none: "a\n\nb\n"
  // gives "a", "" and "b". Inner blank rows stay, so an index remains a screen row.
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

// Applies the parameters of one SGR sequence to style.
void applysgr(const std::vector<int>& p, StyledCell& st) {
  if (p.empty()) {
    st = StyledCell{};
    return;
  }
  for (size_t i = 0; i < p.size(); ++i) {
    const int v = p[i];
    if (v == 0) {
      st = StyledCell{};
    } else if (v == 1) {
      st.bold = true;
    } else if (v == 4) {
      st.underline = true;
    } else if (v == 5) {
      st.blink = true;
    } else if (v == 7) {
      st.reverse = true;
    } else if (v == 22) {
      st.bold = false;
    } else if (v == 24) {
      st.underline = false;
    } else if (v == 25) {
      st.blink = false;
    } else if (v == 27) {
      st.reverse = false;
    } else if (v >= 30 && v <= 37) {
      st.fg = v - 30;
    } else if (v == 39) {
      st.fg = -1;
    } else if (v >= 40 && v <= 47) {
      st.bg = v - 40;
    } else if (v == 49) {
      st.bg = -1;
    } else if (v >= 90 && v <= 97) {
      st.fg = v - 90 + 8;
    } else if (v >= 100 && v <= 107) {
      st.bg = v - 100 + 8;
    } else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
      (v == 38 ? st.fg : st.bg) = p[i + 2];
      // Steps over the two arguments, so they are not read as attributes of their own. With
      // 38;5;208 the foreground becomes 208; without the skip, the 5 would turn blink on.
      i += 2;
    }
  }
}

}  // namespace

std::vector<StyledCell> parsesgrline(const std::string& line, StyledCell& style) {
  std::vector<StyledCell> cells;
  size_t i = 0;
  while (i < line.size()) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    if (c == 0x1B && i + 1 < line.size() && line[i + 1] == '[') {
      size_t j = i + 2;
      std::vector<int> params;
      // Minus one means no digit seen yet, which tells an omitted parameter from a written zero.
      // ESC[;1m gives 0 and 1, and ESC[m gives an empty list, which applysgr takes as a reset.
      int cur = -1;
      while (j < line.size() && ((line[j] >= '0' && line[j] <= '9') || line[j] == ';')) {
        if (line[j] == ';') {
          params.push_back(cur < 0 ? 0 : cur);
          cur = -1;
        } else {
          cur = (cur < 0 ? 0 : cur * 10) + (line[j] - '0');
        }
        ++j;
      }
      if (cur >= 0) params.push_back(cur);
      // Sequences with another final byte are consumed without touching the style or making a
      // cell.
      if (j < line.size() && line[j] == 'm') applysgr(params, style);
      i = j + 1;
      continue;
    }
    // One UTF-8 character.
    size_t n = 1;
    // The lead byte alone gives the length: a box character starting with 0xE2 takes three bytes
    // and becomes one cell. At the end of the line substr returns just the bytes that are left.
    if (c >= 0xF0) {
      n = 4;
    } else if (c >= 0xE0) {
      n = 3;
    } else if (c >= 0xC0) {
      n = 2;
    }
    StyledCell cell = style;
    cell.text = line.substr(i, n);
    cells.push_back(cell);
    i += n;
  }
  return cells;
}

std::string shquote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'') {
      // A single quote cannot appear inside single quotes, so the string is closed, an escaped
      // quote added and the string reopened: it's becomes 'it'\''s'.
      q += "'\\''";
    } else {
      q += c;
    }
  }
  return q + "'";
}

TmuxServer::TmuxServer() {
  std::ostringstream name;
  // The process id keeps parallel test processes apart, and the counter keeps apart the servers
  // within one process.
  name << "vxe2e-" << getpid() << "-" << servers++;
  socket_ = name.str();
}

TmuxServer::~TmuxServer() { tmux("kill-server"); }

std::string TmuxServer::tmux(const std::string& args, int* status) {
  // A UTF-8 client, so captured box characters come back as they are; the
  // test's own TMUX (if run inside tmux) must not redirect us; panes run
  // their commands with the plain shell.
  const std::string cmd = "env -u TMUX LC_ALL=C.UTF-8 SHELL=/bin/sh tmux -u -f /dev/null -L " + socket_ + " " +
                          args + " 2>/dev/null";
  std::string out;
  FILE* f = popen(cmd.c_str(), "r");
  if (f == nullptr) {
    if (status) *status = -1;
    return out;
  }
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  const int st = pclose(f);
  // This is the wait status from pclose, so zero means a normal exit with code 0, and -1 also
  // stands for a failed popen.
  if (status) *status = st;
  return out;
}

bool TmuxServer::start(const std::string& name, int cols, int rows, const std::string& command) {
  int st = 0;
  // The command is quoted to reach tmux as one argument. The session name goes in unquoted here
  // and in the other calls, so it must be a plain shell word.
  tmux("new-session -d -s " + name + " -x " + std::to_string(cols) + " -y " +
           std::to_string(rows) + " " + shquote(command),
       &st);
  return st == 0;
}

std::vector<std::string> TmuxServer::screen(const std::string& name) {
  return splitlines(tmux("capture-pane -p -t " + name));
}

std::vector<std::vector<StyledCell>> TmuxServer::styledscreen(const std::string& name) {
  std::vector<std::vector<StyledCell>> rows;
  // Declared outside the loop because a colour set on one row may still hold on the next without
  // being sent again.
  StyledCell style;
  for (const std::string& line : splitlines(tmux("capture-pane -e -p -t " + name)))
    rows.push_back(parsesgrline(line, style));
  return rows;
}

void TmuxServer::keys(const std::string& name, const std::vector<std::string>& names,
                      bool literal) {
  std::string args = "send-keys -t " + name + (literal ? " -l" : "");
  for (const std::string& k : names) args += " " + shquote(k);
  tmux(args);
}

bool TmuxServer::waitscreen(const std::string& name,
                            const std::function<bool(const std::vector<std::string>&)>& pred,
                            std::vector<std::string>* last, std::chrono::milliseconds timeout) {
  std::vector<std::string> s;
  const bool ok = waitfor(
      [&] {
        // The captured screen lives outside the lambda, so *last receives the very screen pred
        // judged last, even after a timeout.
        s = screen(name);
        return pred(s);
      },
      timeout);
  if (last) *last = s;
  return ok;
}

std::string TmuxServer::format(const std::string& name, const std::string& fmt) {
  std::string out = tmux("display-message -p -t " + name + " " + shquote(fmt));
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

bool waitfor(const std::function<bool()>& pred, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // The condition is tested before the clock, so it runs at least once even with a zero timeout,
    // and once more after the final sleep. A slow pred can overrun the timeout.
    if (pred()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace vxe2e

#!/bin/sh
# checkincludes_test.sh - checkincludes.sh on small trees made here: a tree
# that keeps the rules passes; each kind of breach (a reach up the layers,
# a wrong arrow inside the screens layer, main.cpp reaching past the shell,
# a tool reaching the screens, curses outside the terminal backend, a cycle,
# a module not in the table, a raw open or a std::filesystem change outside
# the platform) fails and names the file and line.

here=$(cd "$(dirname "$0")" && pwd)
check="$here/checkincludes.sh"
tmp=$(mktemp -d) || exit 2
trap 'rm -rf "$tmp"' EXIT INT TERM
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# put TREE PATH LINE... - writes the file with the given lines.
put() {
  t=$1
  p=$2
  shift 2
  mkdir -p "$(dirname "$tmp/$t/$p")"
  : >"$tmp/$t/$p"
  for l in "$@"; do printf '%s\n' "$l" >>"$tmp/$t/$p"; done
}

# A small tree that keeps every rule, copied for each case.
base() {
  t=$1
  put "$t" src/platform/platform.h '#pragma once'
  put "$t" src/platform/terminal.cpp '#include <curses.h>' '#include "platform/platform.h"'
  put "$t" src/dates/dates.h '#pragma once' '#include "platform/platform.h"'
  put "$t" src/console/screen.h '#pragma once' '#include "dates/dates.h"'
  put "$t" src/console/screen.cpp '#include "console/screen.h"' '#include "screenimage.h"'
  put "$t" src/console/screenimage.h '#pragma once'
  put "$t" src/company/record.h '#pragma once' '#include "console/screen.h"'
  put "$t" src/reports/emit.h '#pragma once' '#include "company/record.h"'
  put "$t" src/pages/browser.cpp '#include "reports/emit.h"' '#include <cstring>'
  put "$t" src/shell/shell.h '#pragma once' '#include "pages/browser.h"'
  put "$t" src/main.cpp '#include "shell/shell.h"' '#include "platform/platform.h"'
  put "$t" tools/admin.h '#pragma once' '#include "company/record.h"'
  put "$t" tools/admin_main.cpp '#include "admin.h"'
}

# expect TREE STATUS PATTERN - runs the check on the tree; the exit status
# must be STATUS and the output must match PATTERN.
expect() {
  out=$(sh "$check" "$tmp/$1" 2>&1)
  got=$?
  if [ "$got" -ne "$2" ]; then
    fail "$1: status $got, expected $2; output: $out"
  elif ! printf '%s\n' "$out" | grep -q -- "$3"; then
    fail "$1: output lacks '$3': $out"
  fi
}

base good
expect good 0 "rules hold"

base up
put up src/console/menus.cpp '#include "console/screen.h"' '#include "company/record.h"'
expect up 1 "src/console/menus.cpp:2: console may not include company/record.h"

base sideways
put sideways src/reports/letters.cpp '#include "pages/browser.h"'
expect sideways 1 "src/reports/letters.cpp:1: reports may not include pages/browser.h"

# Help and reports are apart: neither includes the other.
base helpreports
put helpreports src/help/viewer.cpp '#include "reports/emit.h"'
expect helpreports 1 "src/help/viewer.cpp:1: help may not include reports/emit.h"
base reportshelp
put reportshelp src/help/help.h '#pragma once'
put reportshelp src/reports/letters.cpp '#include "help/help.h"'
expect reportshelp 1 "src/reports/letters.cpp:1: reports may not include help/help.h"

base mainpages
put mainpages src/main.cpp '#include "shell/shell.h"' '#include "pages/browser.h"'
expect mainpages 1 "src/main.cpp:2: main may not include pages/browser.h"

base toolscreens
put toolscreens tools/export.cpp '#include "admin.h"' '  #  include "help/help.h"'
expect toolscreens 1 "tools/export.cpp:2: tools may not include help/help.h"

base curses
put curses src/console/keys.cpp '#include <ncursesw/curses.h>'
expect curses 1 "src/console/keys.cpp:1: curses outside"

# Starting programs: only the platform may; comments and longer names that
# end alike do not count.
base spawn
put spawn src/platform/command.cpp '  posix_spawnp(&pid, a, 0, 0, v, e);' '  pid_t p = fork();'
put spawn src/phone/dial.cpp '// fork() is not used here' '/* nor execvp(x) */' 'int n = filesystem(1);' \
  '  const pid_t pid = fork();'
expect spawn 1 "src/phone/dial.cpp:4: fork outside src/platform"
base spawntool
put spawntool tools/adminrun.cpp '#include "admin.h"' '  std::system("ls");'
expect spawntool 1 "tools/adminrun.cpp:2: system outside src/platform"
base spawnexec
put spawnexec src/shell/run.cpp '  execvp (argv[0], argv);'
expect spawnexec 1 "src/shell/run.cpp:1: execvp outside src/platform"
base spawnclean
put spawnclean src/phone/dial.cpp '// fork() is not used here' '/* nor execvp(x) */' 'int n = filesystem(1);' \
  'int m = unfork (2);'
expect spawnclean 0 "rules hold"
base curses2
put curses2 src/platform/scripted.cpp '#include <ncurses.h>'
expect curses2 1 "src/platform/scripted.cpp:1: curses outside"

base cycle
put cycle src/console/screenimage.h '#pragma once' '#include "console/screen.h"'
put cycle src/console/screen.h '#pragma once' '#include "screenimage.h"'
expect cycle 1 "include cycle"
expect cycle 1 "src/console/screen.h"

base stranger
put stranger src/widgets/knob.h '#pragma once'
expect stranger 1 "module widgets is not in the layer table"

# Files: the platform may open and change them; others go through it.
base files
put files src/platform/fileio_posix.cpp '  fd = ::open(path, flags);' '  fs::remove_all(p);'
put files src/console/saved.cpp '  int fd = filesys().open("x", true);' '  p->open(q);' \
  '  msg("cannot open (the file)");' '  // open(path, O_RDONLY) is for the platform' '  bool reopen(int x);' \
  '  std::string open(const std::string& path);' 'std::string CsvReader::open(const std::string& p) {'
put files tools/list.cpp '  for (auto& e : fs::directory_iterator(d)) {}' '  auto s = fs::status(p);'
expect files 0 "rules hold"
for c in "src/pages/letters.cpp:  int fd = open(name, O_RDONLY);:a raw file open" \
         "src/help/helpfile.cpp:  FILE* f = std::fopen(name, \"r\");:a raw file open" \
         "tools/adminx.cpp:  if (::open(p, 0) < 0) return;:a raw file open" \
         "tools/adminy.cpp:  fs::rename(a, b, ec);:a file system change" \
         "src/shell/start.cpp:  std::filesystem::remove_all(dir);:a file system change" \
         "tools/adminz.cpp:  fs::create_hard_link(a, b);:a file system change"; do
  file=${c%%:*}
  rest=${c#*:}
  line=${rest%:*}
  what=${rest##*:}
  t=files_$(basename "$file" .cpp)
  base "$t"
  put "$t" "$file" '#include "admin.h"' "$line"
  expect "$t" 1 "$file:2: $what"
done

base norepo
rm -rf "$tmp/norepo/src"
expect norepo 2 "no such directory"

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "all include-rule cases passed"

#!/bin/sh
# checkincludes.sh [ROOT [--table]] - the include rules of the source tree.
#
# Reads every #include "x/y.h" of the .h and .cpp files under ROOT/src and
# ROOT/tools (ROOT defaults to the current directory) and checks:
#   1. direction: module x may be included from the including file's module
#      only as the table below allows (the layer libraries catch a reach
#      into a higher layer; this also catches the rules inside a layer,
#      such as reports never including pages);
#   2. curses: only src/platform/terminal*.cpp includes <curses.h>,
#      <ncurses.h> or a header under ncurses/ or ncursesw/ (curses defines
#      macros such as clear, move and refresh that must never meet our
#      names);
#   3. no cycle in the include graph between files;
#   4. processes: only src/platform starts programs (fork, vfork, the exec
#      family, posix_spawn, system, popen); nothing else in src/ nor in
#      tools/ calls them (the platform's command routine resets signals,
#      redirects the standard streams and bounds the wait);
#   5. files: outside src/platform no file is opened raw (open, openat,
#      creat, fopen) and no std::filesystem call changes the file system
#      (create_*, copy*, remove*, rename, resize_file, permissions): every
#      file operation goes through the one file interface, so the fault
#      layer of the tests reaches it.
# A quoted include without a directory names a file beside the includer.
# With --table it prints only the direction table, one line per module:
# "module: what it may include" (itself left out, names sorted).
# Every breach is printed as "file:line: what"; the exit status is 1 when
# there was any, else 0.  Uses only POSIX sh, find, awk, sort and tsort.

root=${1:-.}
if [ ! -d "$root/src" ]; then
  echo "checkincludes: $root/src: no such directory" >&2
  exit 2
fi
cd "$root" || exit 2

tmp=$(mktemp -d) || exit 2
trap 'rm -rf "$tmp"' EXIT INT TERM

dirs=src
[ -d tools ] && dirs="src tools"
# shellcheck disable=SC2086
find $dirs -type f \( -name '*.h' -o -name '*.cpp' \) | sort >"$tmp/files"

# The module of a file and what it may include.  A module may always
# include itself.
awk -v edges="$tmp/edges" -v filelist="$tmp/files" -v tablefile="$tmp/table" '
function modof(path,   n, p) {
  n = split(path, p, "/")
  if (p[1] == "tools") return "tools"
  if (n == 2 && p[2] == "main.cpp") return "main"
  return p[2]
}
BEGIN {
  services = "platform storage dates console"
  domain = services " settings company"
  screens = domain " pages phone reports help"
  allow["platform"] = "platform"
  allow["storage"]  = "platform"
  allow["dates"]    = "platform"
  allow["console"]  = "platform dates"
  allow["settings"] = "platform storage dates console"
  allow["company"]  = "platform storage dates console settings"
  allow["help"]     = domain
  allow["pages"]    = domain " phone reports help"
  allow["phone"]    = domain " help"
  allow["reports"]  = domain
  allow["params"]   = screens
  allow["shell"]    = screens " params"
  allow["main"]     = "shell platform"
  allow["tools"]    = domain
  for (m in allow) {
    k = split(allow[m] " " m, list, " ")
    for (i = 1; i <= k; i++) ok[m, list[i]] = 1
    line = ""
    for (i = 1; i < k; i++) if (list[i] != m) line = line " " list[i]
    print m ":" line > tablefile
  }
  while ((getline f < filelist) > 0) exists[f] = 1
  bad = 0
}
FNR == 1 {
  mod = modof(FILENAME)
  dir = FILENAME
  sub(/\/[^\/]*$/, "", dir)
  if (!(mod in allow)) {
    printf "%s: module %s is not in the layer table\n", FILENAME, mod
    bad = 1
  }
}
/^[ \t]*#[ \t]*include[ \t]*</ {
  if (match($0, /<(n?cursesw?\.h|ncursesw?\/[^>]*)>/) &&
      FILENAME !~ /^src\/platform\/terminal[^\/]*\.cpp$/) {
    printf "%s:%d: curses outside src/platform/terminal*.cpp: %s\n", FILENAME, FNR, substr($0, RSTART, RLENGTH)
    bad = 1
  }
  next
}
/^[ \t]*#[ \t]*include[ \t]*"/ {
  line = $0
  sub(/^[ \t]*#[ \t]*include[ \t]*"/, "", line)
  sub(/".*$/, "", line)
  if (index(line, "/") == 0) {
    target = dir "/" line
  } else {
    to = line
    sub(/\/.*$/, "", to)
    if ((mod in allow) && !((mod, to) in ok)) {
      printf "%s:%d: %s may not include %s\n", FILENAME, FNR, mod, line
      bad = 1
    }
    target = "src/" line
  }
  if (target in exists && target != FILENAME) print FILENAME, target > edges
}
END { exit bad }
' $(cat "$tmp/files") </dev/null
status=$?
[ $status -gt 1 ] && exit 2
if [ "$2" = "--table" ]; then
  while IFS=: read -r m list; do
    # shellcheck disable=SC2086
    printf '%s: %s\n' "$m" "$(printf '%s\n' $list | sort | tr '\n' ' ' | sed 's/ $//')"
  done <"$tmp/table" | sort
  exit 0
fi

# Rules 4 and 5.  Comments are left out before the calls are looked for,
# and for rule 5 the string literals too.
awk '
FNR == 1 { incomment = 0 }
{
  line = $0
  if (incomment) {
    if (index(line, "*/") == 0) next
    line = substr(line, index(line, "*/") + 2)
    incomment = 0
  }
  while (match(line, /\/\*/)) {
    rest = substr(line, RSTART + 2)
    if (index(rest, "*/") == 0) { line = substr(line, 1, RSTART - 1); incomment = 1; break }
    line = substr(line, 1, RSTART - 1) " " substr(rest, index(rest, "*/") + 2)
  }
  sub(/\/\/.*$/, "", line)
  if (match(line, /(^|[^A-Za-z0-9_])(fork|vfork|execl|execlp|execle|execv|execvp|execvpe|execve|fexecve|posix_spawnp?|system|popen)[ \t]*\(/)) {
    call = substr(line, RSTART, RLENGTH)
    sub(/^[^A-Za-z_]*/, "", call)
    sub(/[ \t]*\($/, "", call)
    printf "%s:%d: %s outside src/platform: run commands through the platform\n", FILENAME, FNR, call
    bad = 1
  }
  code = line
  gsub(/"([^"\\]|\\.)*"/, "\"\"", code)
  # The POSIX open: the global one, or one given O_ flags (a method of
  # our own called open is no breach), and fopen, creat.
  if (match(code, /(^|[^A-Za-z0-9_:])::(open|openat)[ \t]*\(/) ||
      match(code, /(^|[^A-Za-z0-9_.>:])(open|openat)[ \t]*\([^;]*O_(RDONLY|WRONLY|RDWR)/) ||
      match(code, /(^|[^A-Za-z0-9_.>:])(std::|::)?(fopen|creat)[ \t]*\(/)) {
    printf "%s:%d: a raw file open outside src/platform: %s\n", FILENAME, FNR, substr(code, RSTART, RLENGTH)
    bad = 1
  }
  if (match(code, /(std::filesystem|fs)::(create_directory|create_directories|create_hard_link|create_symlink|create_directory_symlink|copy|copy_file|copy_symlink|remove|remove_all|rename|resize_file|permissions)[ \t]*\(/)) {
    printf "%s:%d: a file system change outside the file interface: %s\n", FILENAME, FNR, substr(code, RSTART, RLENGTH)
    bad = 1
  }
}
END { exit bad }
' $(grep -v '^src/platform/' "$tmp/files") </dev/null
[ $? -ne 0 ] && status=1

# A cycle: tsort names the files of each loop it finds.
if [ -s "$tmp/edges" ]; then
  if ! tsort "$tmp/edges" >/dev/null 2>"$tmp/loops" || [ -s "$tmp/loops" ]; then
    echo "include cycle:"
    sed 's/^/  /' "$tmp/loops"
    status=1
  fi
fi

[ $status -eq 0 ] && echo "checkincludes: $(wc -l <"$tmp/files" | tr -d ' ') files, rules hold"
exit $status

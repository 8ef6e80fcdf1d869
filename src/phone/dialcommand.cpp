// Running the operator's dial command (VELDRIX_DIAL) for people without a
// modem: a softphone's dial command or an opener of tel: links.
//
// The command is started straight with execvp and exactly one argument, so
// neither the phone number nor anything in it passes through a shell.  Its
// standard streams are /dev/null: it must not draw over the full-screen
// display nor read the operator's keys.  Whether exec itself failed is told
// back through a pipe that closes on a successful exec.
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "phone/phone.h"

namespace vx {

namespace {

// In the child: stdin, stdout and stderr onto /dev/null.
void dialnullstdio() {
  const int fd = open("/dev/null", O_RDWR);
  if (fd < 0) return;
  dup2(fd, 0);
  dup2(fd, 1);
  dup2(fd, 2);
  if (fd > 2) close(fd);
}

}  // namespace

int dialcommand(const char* command, const char* arg, int* status) {
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    if (status != nullptr) *status = errno;
    return 1;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    const int e = errno;
    close(report[0]);
    close(report[1]);
    if (status != nullptr) *status = e;
    return 1;
  }
  if (pid == 0) {
    close(report[0]);
    dialnullstdio();
    char* const argv[] = {const_cast<char*>(command), const_cast<char*>(arg), nullptr};
    execvp(command, argv);
    const int e = errno;
    ssize_t ignored = write(report[1], &e, sizeof e);
    (void)ignored;
    _exit(127);
  }
  close(report[1]);
  int childerr = 0;
  ssize_t got;
  do {
    got = read(report[0], &childerr, sizeof childerr);
  } while (got < 0 && errno == EINTR);
  close(report[0]);

  int wstatus = 0;
  pid_t w;
  do {
    w = waitpid(pid, &wstatus, 0);
  } while (w < 0 && errno == EINTR);

  if (got == static_cast<ssize_t>(sizeof childerr)) {
    if (status != nullptr) *status = childerr;
    return 1;
  }
  if (w == pid && WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0) {
    if (status != nullptr) *status = 0;
    return 0;
  }
  if (status != nullptr) *status = (w == pid && WIFEXITED(wstatus)) ? WEXITSTATUS(wstatus) : -1;
  return 2;
}

}  // namespace vx

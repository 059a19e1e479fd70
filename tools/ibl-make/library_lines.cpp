#include "library_lines.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <string>

namespace ibl_make {
namespace {

bool LibraryLine(const std::string& line) {
  return line.rfind("libpng error: ", 0) == 0 || line.rfind("libpng warning: ", 0) == 0;
}

void WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n <= 0) return;
    data += n;
    size -= static_cast<size_t>(n);
  }
}

[[noreturn]] void Forward(int from, int to) {
  // A Ctrl-C reaches the whole process group; this one stays to the end.
  for (int s : {SIGINT, SIGTERM, SIGHUP}) ::signal(s, SIG_IGN);
  std::string line;
  char chunk[4096];
  for (ssize_t n; (n = ::read(from, chunk, sizeof chunk)) != 0;) {
    if (n < 0) continue;  // interrupted
    line.append(chunk, static_cast<size_t>(n));
    for (size_t end; (end = line.find('\n')) != std::string::npos; line.erase(0, end + 1))
      if (!LibraryLine(line.substr(0, end))) WriteAll(to, line.data(), end + 1);
  }
  if (!LibraryLine(line)) WriteAll(to, line.data(), line.size());
  _exit(0);
}

pid_t forwarder = 0;
int original = -1;  // standard error as it was

}  // namespace

void FinishLibraryLines() {
  // The run's end and a signal's last line may both come here.
  static std::mutex once;
  std::lock_guard<std::mutex> lock(once);
  if (forwarder <= 0) return;
  // Standard error goes back to where it went; the pipe's last writer closes.
  std::fflush(stderr);
  ::dup2(original, STDERR_FILENO);
  ::close(original);
  while (::waitpid(forwarder, nullptr, 0) < 0 && errno == EINTR) {
  }
  forwarder = 0;
}

void DropLibraryLines() {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return;
  original = ::dup(STDERR_FILENO);
  const pid_t child = original < 0 ? -1 : ::fork();
  if (child < 0) {
    for (int fd : {pipeEnds[0], pipeEnds[1], original})
      if (fd >= 0) ::close(fd);
    return;
  }
  if (child == 0) {
    ::close(pipeEnds[1]);
    ::close(original);
    Forward(pipeEnds[0], STDERR_FILENO);
  }
  forwarder = child;
  ::close(pipeEnds[0]);
  ::dup2(pipeEnds[1], STDERR_FILENO);
  ::close(pipeEnds[1]);
}

}  // namespace ibl_make

// Reading a whole file and the words for why a file could not be read, the
// same on every system: the system's own file calls do the work.
#include <cerrno>
#include <cstring>

#include "os/os.h"
#include "runtime/whole_file.h"

namespace host::os {

std::string NotAFileReason(NotAFile what) {
  switch (what) {
    case NotAFile::Folder:
      return "it is a folder, not a file";
    case NotAFile::Pipe:
      return "it is a named pipe (FIFO), not a file";
    case NotAFile::Device:
      return "it is a device, not a file";
    case NotAFile::Socket:
      return "it is a socket, not a file";
    case NotAFile::Unknown:
      break;
  }
  return "it is not a regular file";
}

bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* why) {
  bytes->clear();
  ReadFile file;
  if (!OpenForReading(path, &file, why)) return false;
  // The size when opened is a hint: a file that grows meanwhile is read to its end.
  bytes->reserve(static_cast<size_t>(file.size));
  char chunk[64 * 1024];
  int64_t n = 0;
  while ((n = ReadSome(file, chunk, sizeof chunk)) > 0)
    bytes->append(chunk, static_cast<size_t>(n));
  const int error = errno;
  Close(&file);
  if (n < 0 && why) *why = std::string("reading it failed: ") + std::strerror(error);
  return n == 0;
}

}  // namespace host::os

namespace host {

bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* why) {
  return os::ReadWholeFile(path, bytes, why);
}

}  // namespace host

// Reading a whole file, the same on every system: the system's own file
// calls do the work.
#include "os/os.h"

namespace host::os {

bool ReadWholeFile(const std::string& path, std::string* bytes) {
  bytes->clear();
  ReadFile file;
  if (!OpenForReading(path, &file)) return false;
  // The size when opened is a hint: a file that grows meanwhile is read to its end.
  bytes->reserve(static_cast<size_t>(file.size));
  char chunk[64 * 1024];
  int64_t n = 0;
  while ((n = ReadSome(file, chunk, sizeof chunk)) > 0)
    bytes->append(chunk, static_cast<size_t>(n));
  Close(&file);
  return n == 0;
}

}  // namespace host::os

// Reading a whole file as the host reads its own, for code outside the
// runtime (the host program's script): only a regular file is read, and a
// pipe or a device under a file's name neither holds the reader up nor is
// read without end.
#pragma once

#include <string>

namespace host {

// The bytes of the regular file `path` (the host's bytes); false when it
// cannot be read, with `why` saying what the path is or what the system
// answered ("it is a folder, not a file", "Permission denied"). Growing
// `bytes` may run out of memory (std::bad_alloc).
bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* why);

}  // namespace host

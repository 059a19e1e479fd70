// Temporary files of the preferences file that a killed write left behind.
// Each write uses "<prefs>.tmp-<pid>"; once that process is gone nobody will
// ever rename or remove its file, so the next start does.
#include <charconv>
#include <string>
#include <vector>

#include "file_path.h"
#include "os/os.h"
#include "preferences/prefs_file.h"

namespace host::internal {
namespace {

bool IsRunning(const std::string& digits) {
  long long pid = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  if (ec != std::errc() || end != digits.data() + digits.size())
    return false;  // too large to be a process
  return os::ProcessRunning(pid);
}

}  // namespace

void RemoveDeadTemporaries(const std::string& prefsPath) {
  const FilePath prefs(prefsPath);
  const FilePath folder = prefs.GetDirectory().IsEmpty() ? FilePath(".") : prefs.GetDirectory();
  const std::string prefix = prefs.GetFileName().Path() + ".tmp-";
  std::vector<os::FolderEntry> entries;
  if (!os::ListFolder(folder.Path(), &entries)) return;
  for (const os::FolderEntry& e : entries) {
    const std::string& name = e.name;
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    std::string digits = name.substr(prefix.size());
    if (digits.find_first_not_of("0123456789") != std::string::npos) continue;
    if (!IsRunning(digits)) os::Remove((folder + FilePath(name)).Path());
  }
}

}  // namespace host::internal

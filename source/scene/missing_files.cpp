// Files a set names but does not have: an apply builds what it can and says
// once on the console which file it could not find.
#include <algorithm>

#include "elvora.h"

namespace {
bool ReportOnce(std::vector<std::string>& reported, const FilePath& path) {
  if (std::find(reported.begin(), reported.end(), path.Path()) != reported.end()) return false;
  reported.push_back(path.Path());
  return true;
}
}  // namespace

bool ElvoraDialog::ImageThere(const PresetData& set, const HostString& name) {
  if (name.IsEmpty()) return false;  // no image named: nothing to find
  const FilePath path = set.setFolder + FilePath(name);
  if (FileExists(path)) return true;
  if (ReportOnce(reportedMissing_, path))
    ConsolePrint(HostString("Elvora Loader: image not found: ") + path.GetString());
  return false;
}

void ElvoraDialog::ReportSceneFileNotLoaded(const PresetData& set, const HostString& name) {
  if (name.IsEmpty()) return;
  const FilePath path = set.setFolder + FilePath(name);
  if (ReportOnce(reportedMissing_, path))
    ConsolePrint(HostString("Elvora Loader: scene file could not be loaded: ") + path.GetString());
}

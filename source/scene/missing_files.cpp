// Files a set names but does not have: an apply builds what it can and says
// once on the console which file it could not find.
#include <algorithm>

#include "scene/scene_builder.h"

bool SceneBuilder::FirstReport(const std::string& what) {
  if (std::find(reported_.begin(), reported_.end(), what) != reported_.end()) return false;
  reported_.push_back(what);
  return true;
}

bool SceneBuilder::ImageThere(const HostString& name) {
  if (name.IsEmpty()) return false;  // no image named: nothing to find
  const FilePath path = set_.setFolder + FilePath(name);
  if (FileExists(path)) return true;
  if (FirstReport(path.Path()))
    ConsolePrint(HostString("Elvora Loader: image not found: ") + path.GetString());
  return false;
}

void SceneBuilder::ReportSceneFileNotLoaded(const HostString& name) {
  if (name.IsEmpty()) return;
  const FilePath path = set_.setFolder + FilePath(name);
  if (FirstReport(path.Path()))
    ConsolePrint(HostString("Elvora Loader: scene file could not be loaded: ") + path.GetString());
}

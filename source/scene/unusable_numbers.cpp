// Numbers a set gives that the scene cannot hold. Past the largest number a
// value reads as infinite, and a turn, a place or a strength made from it is
// no number any more: such a value is left out of the scene, and the console
// says once per apply which set and key it was.
#include <cmath>

#include "scene/scene_builder.h"

bool SceneBuilder::SceneCanUse(const HostString& key, double value, const char* leftOut) {
  if (std::isfinite(value)) return true;
  const HostString line = HostString("Elvora Loader: ") + key + HostString(" of \"") + set_.name +
                          HostString("\" is not a number the scene can use; ") +
                          HostString(leftOut) + HostString(".");
  if (FirstReport(line.ToUtf8())) ConsolePrint(line);
  return false;
}

bool SceneBuilder::SceneCanUse(const HostString& key, const Vec3& colour, const char* leftOut) {
  const bool finite = std::isfinite(colour.x) && std::isfinite(colour.y) && std::isfinite(colour.z);
  return SceneCanUse(key, finite ? 0.0 : NAN, leftOut);
}

// Scene files merged into documents: the host's JSON document format, and
// Wavefront OBJ read as one polygon object.
#include <fstream>
#include <sstream>

#include "file_path.h"
#include "host_services.h"
#include "node_state.h"
#include "scene_json.h"

namespace {

// One polygon object holding the file's points and faces; none when the file
// has no face or a face names a point that does not exist.
Document* LoadObj(const FilePath& path) {
  std::ifstream in(path.Path(), std::ios::binary);
  if (!in) return nullptr;
  int64_t points = 0, faces = 0;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string tag;
    words >> tag;
    if (tag == "v") {
      double x, y, z;
      if (!(words >> x >> y >> z)) return nullptr;
      ++points;
    } else if (tag == "f") {
      int corners = 0;
      std::string corner;
      while (words >> corner) {
        long index = std::strtol(corner.c_str(), nullptr, 10);
        if (index == 0 || (index > 0 && index > points) || (index < 0 && -index > points))
          return nullptr;
        ++corners;
      }
      if (corners < 3) return nullptr;
      ++faces;
    }
  }
  if (faces == 0) return nullptr;
  Document* doc = Document::Alloc();
  if (!doc) return nullptr;
  SceneObject* obj = SceneObject::Alloc(kTypePolygon);
  if (!obj) {
    Document::Free(doc);
    return nullptr;
  }
  std::string stem = path.GetFileName().Path();
  stem = stem.substr(0, stem.rfind('.'));
  obj->SetName(HostString(stem));
  obj->GetDataContainer()->SetInt(kPolygonPointCount, static_cast<int32_t>(points));
  obj->GetDataContainer()->SetInt(kPolygonCount, static_cast<int32_t>(faces));
  obj->InsertUnder(doc, nullptr, nullptr);
  return doc;
}

}  // namespace

Document* LoadSceneFile(const FilePath& path, int32_t flags) {
  if (!FileExists(path)) return nullptr;
  if (path.CheckSuffix("obj")) return LoadObj(path);
  std::string error;
  Document* doc = host::LoadDocumentFile(path.Path(), (flags & kLoadObjects) != 0, &error);
  if (!doc) ConsolePrint(HostString("Host: " + error + "."));
  return doc;
}

// Wavefront OBJ files, read as one polygon object, and the loading of scene
// files: an OBJ file is read here, any other as the host's JSON document
// (scene_json.cpp).
#include <cstdlib>
#include <sstream>

#include "file_path.h"
#include "host_services.h"
#include "os/os.h"
#include "runtime/scene_json.h"
#include "scene/node_state.h"

namespace {

// One polygon object holding the file's points and faces; none, with `why`
// set, when the file has no face or a line cannot be read.
Document* LoadObj(const FilePath& path, std::string* why) {
  std::string bytes;
  if (!host::os::ReadWholeFile(path.Path(), &bytes, why)) {
    return nullptr;
  }
  std::istringstream in(std::move(bytes));
  int64_t points = 0, faces = 0, lineNumber = 0;
  std::string line;
  auto refuse = [&](const std::string& reason) {
    *why = "line " + std::to_string(lineNumber) + ": " + reason;
    return nullptr;
  };
  while (std::getline(in, line)) {
    ++lineNumber;
    std::istringstream words(line);
    std::string tag;
    words >> tag;
    if (tag == "v") {
      double x, y, z;
      if (!(words >> x >> y >> z)) return refuse("a point needs three numbers");
      ++points;
    } else if (tag == "f") {
      int corners = 0;
      std::string corner;
      while (words >> corner) {
        // Read 64-bit on every host and compared without negation, so no number,
        // however far out, names a point that is not there.
        const long long index = std::strtoll(corner.c_str(), nullptr, 10);
        if (index == 0 || index > points || index < -points)
          return refuse("a face names point " + corner + ", which does not exist");
        ++corners;
      }
      if (corners < 3) return refuse("a face needs at least three points");
      ++faces;
    }
  }
  if (faces == 0) {
    *why = "it has no face";
    return nullptr;
  }
  Document* doc = Document::Alloc();
  SceneObject* obj = doc ? SceneObject::Alloc(kTypePolygon) : nullptr;
  if (!obj) {
    if (doc) Document::Free(doc);
    *why = "no memory for its polygon object";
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
  std::string error;
  Document* doc = nullptr;
  if (path.CheckSuffix("obj")) {
    std::string why;
    doc = LoadObj(path, &why);
    if (!doc) error = path.Path() + " does not load: " + why;
  } else {
    doc = host::LoadDocumentFile(path.Path(), (flags & kLoadObjects) != 0, &error);
  }
  if (!doc) ConsolePrint(HostString("Host: " + error + "."));
  return doc;
}

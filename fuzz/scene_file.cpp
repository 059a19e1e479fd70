// A scene file through the host's scene-file loader: the first byte picks
// the format (document JSON or OBJ) and whether only objects are merged.
// A scene that loads must save and load again unchanged.
#include "fuzz_support.h"
#include "runtime/scene_json.h"
#include "scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = (fuzz::StartQuietHost(), true);
  (void)started;
  if (size < 1) return 0;
  const bool obj = (data[0] & 1) != 0;
  const int32_t flags = (data[0] & 2) != 0 ? kLoadObjects : 0;
  const std::string path = fuzz::ScratchDir() + (obj ? "/scene.obj" : "/scene.json");
  fuzz::WriteFile(path, data + 1, size - 1);
  const fuzz::LiveCounts before = fuzz::LiveCounts::Now();
  Document* doc = LoadSceneFile(FilePath(path), flags);
  if (!doc) {
    host::ClearConsoleLog();
    fuzz::FinishRun(before);  // a refused file leaves nothing behind
    return 0;
  }
  // What the loaded scene holds is written out as a dump and an outline.
  (void)host::DocumentToDump(doc).dump();
  (void)host::DocumentOutline(doc);
  // Whatever loads saves, and loads again as the same document.
  std::string error;
  const std::string again = fuzz::ScratchDir() + "/again.json";
  FUZZ_CHECK(host::SaveDocumentFile(doc, again, &error));
  Document* back = host::LoadDocumentFile(again, false, &error);
  FUZZ_CHECK(back != nullptr);
  FUZZ_CHECK(host::DocumentToFile(back).dump() == host::DocumentToFile(doc).dump());
  Document::Free(back);
  Document::Free(doc);
  fuzz::FinishRun(before);
  return 0;
}

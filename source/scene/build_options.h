// The user's choices the scene builder reads: one value, taken when a set is
// applied, so no step of the builder reaches back into the manager.
#pragma once

#include <cstdint>

#include "ids.h"

struct BuildOptions {
  // What to build.
  bool makeBackground;
  bool makeEnvironment;
  bool makeReflection;
  bool makeSun;
  bool makeLights;
  int32_t lightKind;  // 0 spots, 1 omnis
  bool setUpGI;
  bool rotateToNorth;
  bool useSpheres;
  double sphereRadius;
  int32_t previewSize;  // an entry of the preview-size combo box
  // What happens to the scene first.
  bool switchOffLights;
  bool deleteEarlierSets;
  // For which render engine.
  RenderEngine renderEngine;
  bool vrayInstalled;
  bool vrayGIEnvironment;
  bool vraySunMulti;
  bool vrayEditorBackground;
  bool editorBackgroundNote;
  bool vrayRefraction;
  int32_t colorMapping;  // 0 as it is, 1 to 3 the colour-mapping choices
  // Lightsmith cards.
  double lightsmithScale;
  int32_t brdfMode;
  double lightsmithIntensity;

  // Vray's materials and tags are made only when Vray is chosen and there.
  bool ForVray() const { return renderEngine == RenderEngine::kVray && vrayInstalled; }
};

// The editor texture preview code of a preview-size entry: 6 upwards for the
// sizes, 0 for the default entry and any other value.
inline int32_t EditorPreviewCode(int32_t previewSize) {
  if (previewSize < preview_size::kSmallest || previewSize > preview_size::kLargest) return 0;
  return previewSize - preview_size::kSmallest + 6;
}

// The options an apply builds with, taken from the manager's option fields
// in one place.
#include "elvora.h"

// Copies each option field one to one into a BuildOptions value. SceneBuilder keeps its own copy,
// so a build sees the options as they stood when the apply started, and changing the fields
// afterwards does not reach it.
BuildOptions ElvoraDialog::BuildOptionsFromFields() const {
  BuildOptions o{};
  o.makeBackground = makeBackground;
  o.makeEnvironment = makeEnvironment;
  o.makeReflection = makeReflection;
  o.makeSun = makeSun;
  o.makeLights = makeLights;
  o.lightKind = lightKind;
  o.setUpGI = setUpGI;
  o.rotateToNorth = rotateToNorth;
  o.useSpheres = useSpheres;
  o.sphereRadius = sphereRadius;
  o.previewSize = previewSize;
  o.switchOffLights = switchOffLights;
  o.deleteEarlierSets = deleteEarlierSets;
  // The field holds a plain integer and is cast without a range check. ForVray and
  // ClearSetFromScene compare the result only against kVray and kHost.
  o.renderEngine = static_cast<RenderEngine>(renderEngine);
  o.vrayInstalled = vrayInstalled;
  o.vrayGIEnvironment = vrayGIEnvironment;
  o.vraySunMulti = vraySunMulti;
  o.vrayEditorBackground = vrayEditorBackground;
  o.editorBackgroundNote = editorBackgroundNote;
  o.vrayRefraction = vrayRefraction;
  o.colorMapping = colorMapping;
  o.lightsmithScale = lightsmithScale;
  o.brdfMode = brdfMode;
  o.lightsmithIntensity = lightsmithIntensity;
  return o;
}

// The scene builder: turns one set into objects, materials, tags and render
// settings of a document. An apply makes one builder with the set and the
// options it was given; every step reads them from there and nothing else.
#pragma once

#include <string>
#include <vector>

#include "c4d.h"
#include "scene/build_options.h"
#include "sets/preset_data.h"

// The image roles of a set.
enum SkyKind : int32_t { kSkyBackground = 5100, kSkyEnvironment = 5101, kSkyReflection = 5102 };

class SceneBuilder {
 public:
  SceneBuilder(Document* doc, const PresetData& set, const BuildOptions& options)
      : doc_(doc), set_(set), options_(options) {}

  const BuildOptions& Options() const { return options_; }

  // The start both applies share: the scene's lights off, earlier sets
  // hidden or deleted.
  void ClearTheWay();
  // The set group with its warning and title nulls (the title null is the
  // predecessor of what comes next); the group is none when it cannot be made.
  struct Scaffold {
    SceneObject* group = nullptr;
    SceneObject* title = nullptr;
  };
  Scaffold BuildScaffold();

  // The host's renderer: sky objects with their materials and tags.
  SceneObject* MakeSky(SkyKind kind, const Scaffold& scaffold);
  Material* MakeSkyMaterial(HostString file, const HostString& name, SkyKind kind);
  bool AddSkyTexture(Material* material, SceneObject* sky);
  bool AddSkyCompositing(SceneObject* sky, SkyKind kind);
  void AddGIPostEffect();
  void RotateSetToNorth(SceneObject* group);

  // The sun, the set's lights and Vray's environment light.
  bool AddSun(SceneObject* parent, SceneObject* pred);
  bool AddSetLights(SceneObject* parent, SceneObject* pred);
  bool AddEnvironmentLight(SceneObject* parent, SceneObject* pred);

  // The light cards of the set's Lightsmith sections, merged from their scene files.
  void AddLightsmithObjects(SceneObject* parent, SceneObject* pred);
  // Gives a merged card (part 0) or frame (part 1) its material and texture
  // tag; takes the section copy and destroys it on every path.
  void MakeLightsmithMaterial(SceneObject* object, int32_t part, LightsmithData* section);
  // Vray with `brdfMode` 2: an area light made from the card takes the place of its material.
  void AddLightsmithMeshLight(SceneObject* group, SceneObject* card, const LightsmithData& section);

  // Vray for C4D: makes Vray the render engine with its post effect on, GI
  // and colour mapping; false only without render settings.
  bool SetUpVrayRender();
  // Fills the environment slot or slots of one kind, or clears them when
  // `on` is false; false only without the Vray post effect.
  bool SetUpVrayEnvironment(SkyKind kind, bool on);
  // An editor-only background sky; true when its material was made.
  bool AddVrayEditorBackground(SceneObject* parent, SceneObject* pred);

 private:
  // Whether the image the set names is there; a missing one is reported on
  // the console, once per apply. An empty name is no image and no report.
  bool ImageThere(const HostString& name);
  // Whether a number of the set (or each part of a colour), read from its
  // `key`, is one the scene can hold: not infinite, not NaN. When it is not,
  // the console says once per apply which set and key, and what is left out
  // (`leftOut`: "the sun is not made").
  bool SceneCanUse(const HostString& key, double value, const char* leftOut);
  bool SceneCanUse(const HostString& key, const Vec3& colour, const char* leftOut);
  // A sun's or a light's numbers, with the keys that give them (u, v,
  // multiplier, colour); `turned` when its u turns it (a sun or a spot).
  struct LightNumbers {
    double u, v, multi;
    Vec3 colour;
    bool turned;
    HostString keys[4];
  };
  bool LightCanBeMade(const LightNumbers& light, const char* leftOut);
  // Reports, once per apply, a scene file the set names that did not load.
  void ReportSceneFileNotLoaded(const HostString& name);
  // True the first time this apply reports `what` (a path or a console line).
  bool FirstReport(const std::string& what);

  Document* const doc_;
  const PresetData& set_;
  const BuildOptions options_;
  std::vector<std::string> reported_;  // what this apply reported
};

// Steps that need no set: the scene's lights and the sets applied before.
// Switches off every light object from `first` on, depth first.
void SwitchOffLights(Document* doc, SceneObject* first);
// Hides every set group from `first` on; deletes every set group and loose
// part of one, without undo records.
void HideEarlierSets(Document* doc, SceneObject* first);
void DeleteEarlierSets(Document* doc);
// Frees the object, everything below it and everything after it on its level.
void DeleteTree(SceneObject* object);
// Frees the slot chains of earlier Vray applies that nothing links any more.
void RemoveLeftoverSlotChains(PostEffect* effect);

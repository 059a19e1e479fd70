// Earlier applied sets: hidden, or deleted with every loose part of them,
// recognised by name only.
#include "ids.h"
#include "scene/scene_builder.h"

void HideEarlierSets(Document* doc, SceneObject* first) {
  const HostString group(scene_name::kSetGroup);
  // Depth first without recursion; a set group's own children are not visited.
  SceneObject* o = first;
  SceneObject* const stop = first ? first->GetUp() : nullptr;
  while (o) {
    bool descend = false;
    if (o->GetName() == group) {
      doc->AddUndo(kUndoChange, o);
      o->SetEditorMode(kModeOff);
      doc->AddUndo(kUndoChange, o);
      o->SetRenderMode(kModeOff);
      o->Message(kMsgUpdate);
    } else {
      descend = o->GetDown() != nullptr;
    }
    if (descend) {
      o = o->GetDown();
      continue;
    }
    while (o && !o->GetNext() && o->GetUp() != stop) o = o->GetUp();
    o = o ? o->GetNext() : nullptr;
  }
}

void DeleteEarlierSets(Document* doc) {
  // No undo records: what is deleted here stays deleted. A set group is found
  // by its exact name only: the user's "Elvora_Settings backup" is not ours.
  while (SceneObject* group = doc->SearchObject(scene_name::kSetGroup)) {
    group->Remove();
    if (SceneObject* child = group->GetDown()) DeleteTree(child);
    Node::Free(group);
  }
  for (const char* name : {scene_name::kBackgroundSky, scene_name::kEnvironmentSky,
                           scene_name::kReflectionSky, scene_name::kVrayEditorBackground,
                           scene_name::kLightsmithIllumination, scene_name::kLightsmithFrame}) {
    while (SceneObject* found = doc->SearchObject(name)) {
      found->Remove();
      Node::Free(found);
    }
  }
}

void DeleteTree(SceneObject* object) {
  // The object, everything below it and everything after it on its level,
  // deepest first, without recursion: levels may be very long.
  SceneObject* const stop = object ? object->GetUp() : nullptr;
  SceneObject* o = object;
  while (o) {
    if (SceneObject* child = o->GetDown()) {
      o = child;
      continue;
    }
    SceneObject* next = o->GetNext();
    SceneObject* up = o->GetUp();
    o->Remove();
    Node::Free(o);
    o = next ? next : (up != stop ? up : nullptr);
  }
}

// The documents the host owns, and the descriptions plug-ins registered.
#pragma once

#include <cstdint>

class Document;
class ParamContainer;

namespace host {

// Documents the host owns. NewDocument makes an empty one and makes it
// active; AdoptDocument hands a caller's document to the host as the active one.
Document* NewDocument();
void AdoptDocument(Document* doc);
void SetActiveDocument(Document* doc);
void CloseDocuments();
int32_t SceneChangedCount(const Document* doc);

}  // namespace host

// The defaults a description declares, by plug-in id; false when none was registered.
bool DescriptionDefaults(int32_t pluginId, ParamContainer* defaults);
// Forgets every registered description.
void ResetDescriptions();

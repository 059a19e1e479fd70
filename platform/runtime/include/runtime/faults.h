// Fault injection and live counts: any host allocation can be made to fail
// on demand, and the objects nobody owns are counted, so tests can prove the
// failure paths and that nothing leaks.
#pragma once

#include <cstdint>
#include <string>

namespace host {

// Kinds of host allocation that can be made to fail and whose live objects are counted.
enum class Resource {
  Memory,    // HostAllocClear blocks
  File,      // BaseFile objects
  Bitmap,    // BaseBitmap objects
  Browser,   // FolderBrowser objects
  Register,  // plug-in and description registrations (failures only)
  Prefs,     // preference writes (failures only)
  Document,
  Object,
  Tag,
  Material,
  Shader,
  PostEffect,
  Folder,  // reading a folder's entries, as when the user may not read it (failures only)
  Count
};
const char* ResourceName(Resource kind);
bool ResourceFromName(const std::string& name, Resource* kind);

// Makes `count` allocations of `kind` fail after `after` more succeed.
void FailNext(Resource kind, int count, int after = 0);
void ClearFaults();
// Faults of `kind` that are still waiting to happen.
int PendingFaults(Resource kind);
// Host objects of `kind` that are alive and owned by nobody in the host.
int64_t Live(Resource kind);

}  // namespace host

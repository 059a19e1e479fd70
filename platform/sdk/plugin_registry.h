// Plug-in hooks and the host's plug-in registry.
#pragma once

#include <cstdint>

#include "base_bitmap.h"
#include "host_string.h"

class Document;  // a host document (scene.h)

// Plug-in types known to the registry.
inline constexpr int32_t kPluginShader = 1;
inline constexpr int32_t kPluginObject = 2;
inline constexpr int32_t kPluginTag = 3;
inline constexpr int32_t kPluginCommand = 4;
inline constexpr int32_t kPluginMaterial = 5;
inline constexpr int32_t kPluginPostEffect = 8;

// Root of every plug-in hook object.
class BaseData {
 public:
  virtual ~BaseData() = default;
};

// The command state answered by default: enabled.
inline constexpr int32_t kCommandEnabled = 0x40000000;

// A command the user picks from the host's menus. Allocate it with HostNew;
// once registered the host keeps ownership and destroys it with HostDelete.
class CommandData : public BaseData {
 public:
  virtual bool Execute(Document* doc);
  virtual bool ExecuteSubID(Document* doc, int32_t subId);
  virtual bool ExecuteOptionID(Document* doc, int32_t plugId, int32_t subId);
  virtual int32_t GetState(Document* doc);
};

// Registers a command. The host takes ownership of `command` in every case
// (destroying it at once when registration fails) and copies `icon`, which
// stays the caller's. Answers false for a none command or a taken id.
bool RegisterCommandPlugin(int32_t id, const HostString& name, int32_t info, const BaseBitmap* icon,
                           const HostString& help, CommandData* command);

// An opaque registry entry; the host keeps ownership.
struct RegisteredPlugin;
// Answers the entry registered under `id` with `type`, or none.
const RegisteredPlugin* FindPlugin(int32_t id, int32_t type);

// Resources of one plug-in: its "res" folder.
class PluginResource final {
 public:
  // Answers true when `folder` holds a readable "res" folder.
  bool Init(const FilePath& pluginFolder);
  void Free();
  bool IsLoaded() const { return loaded_; }
  const FilePath& Folder() const { return folder_; }

 private:
  bool loaded_ = false;
  FilePath folder_;
};

// Implemented by the entry glue inside each plug-in library:
// the folder the plug-in library was loaded from.
FilePath PluginFolder();
// The plug-in's global resource object, loaded for plug-in message 1.
PluginResource& PluginGlobalResource();

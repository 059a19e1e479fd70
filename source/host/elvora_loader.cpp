/*
 * Implements the command that opens the manager window, and registers that command with the host,
 * using an icon read from the plug-in's res folder when the image loads.
 */
#include "host/elvora_loader.h"

#include "ids.h"

bool ElvoraLoader::Execute(Document*) {
  return dialog_.Open(kDialogAsync, ids::kLoaderPlugin, -1, -1, 0, 0, 0);
}

int32_t ElvoraLoader::GetState(Document*) {
  return kCommandEnabled;
}

bool RegisterLoaderCommand() {
  const HostString name("Elvora Loader");
  const HostString help("Loads and applies Elvora image sets");
  ElvoraLoader* command = HostNew<ElvoraLoader>();

  // Without its icon the command is registered all the same.
  BaseBitmap* icon = BaseBitmap::Alloc();
  if (icon &&
      icon->Init(PluginFolder() + FilePath("res") + FilePath("elvoraloader.tif")) != kImageOk)
    BaseBitmap::Free(icon);

  bool registered = false;
  // If the command cannot be allocated, registration is skipped and false is returned.
  if (command) registered = RegisterCommandPlugin(ids::kLoaderPlugin, name, 0, icon, help, command);
  BaseBitmap::Free(icon);
  return registered;
}

// The host's calls into the plug-in: start, messages and end.
#include "c4d.h"
#include "host/elvora_loader.h"
#include "ids.h"
#include "shader/bmflip.h"

bool StartPlugin() {
  ConsolePrint(" ");
  ConsolePrint("--------- Quillmark Software ---------");
  ConsolePrint(RegisterLoaderCommand() ? "Elvora Loader successfully loaded."
                                       : "Failed to register Elvora Loader");
  // The shader decides the start: a missing command is only reported.
  const bool shader = RegisterBitmapFlip();
  ConsolePrint(shader ? "Elvora Bitmap Transform shader loaded."
                      : "Failed to register Elvora Bitmap Transform shader.");
  ConsolePrint(" ");
  return shader;
}

bool HandlePluginMessage(int32_t id, void*) {
  switch (id) {
    case ids::kMsgEarlyInit:
      return true;
    case ids::kMsgLoadResources:
      return PluginGlobalResource().Init(PluginFolder());
    default:
      return false;
  }
}

void EndPlugin() {}

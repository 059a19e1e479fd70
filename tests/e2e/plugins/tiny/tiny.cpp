// A tiny plug-in for the host's own tests: prints at start, registers a
// command, and tells what it saw of the host.
#include "c4d.h"

namespace {
class TinyCommand final : public CommandData {
 public:
  ~TinyCommand() override { ConsolePrint("Tiny command destroyed"); }
};
}  // namespace

bool StartPlugin() {
  ConsolePrint("Tiny plug-in started");
  ConsolePrint(HostString("Tiny resources: ") +
               (PluginGlobalResource().IsLoaded() ? "loaded" : "missing"));
  if (!RegisterCommandPlugin(1000100, "Tiny", 0, nullptr, "A tiny command", HostNew<TinyCommand>()))
    ConsolePrint("Tiny command refused");
  return true;
}

bool HandlePluginMessage(int32_t id, void*) {
  if (id == 1) return PluginGlobalResource().Init(PluginFolder());
  return id == 0;
}

void EndPlugin() {
  ConsolePrint("Tiny plug-in ended");
}

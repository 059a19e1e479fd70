// A plug-in whose start answers false.
#include "c4d.h"

bool StartPlugin() {
  ConsolePrint("Refusing plug-in starting");
  return false;
}
bool HandlePluginMessage(int32_t, void*) {
  return true;
}
void EndPlugin() {}

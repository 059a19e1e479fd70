// The manager window's construction and layout.
#include "elvora.h"
#include "ids.h"

ElvoraDialog::ElvoraDialog() { onWindows = HostOperatingSystem() == kOsWindows; }

ElvoraDialog::~ElvoraDialog() { FreePresetArray(); }

bool ElvoraDialog::CreateLayout() {
  // vrayInstalled is set before the base layout runs, so every later reader sees this opening's
  // plug-in lookup.
  vrayInstalled = FindPlugin(ids::kVrayPostEffect, kPluginPostEffect) != nullptr;
  if (!GeDialog::CreateLayout()) return false;
  // resourceTried_ makes Init run only at the first layout, even when the resource load after it
  // fails.
  if (!resourceTried_) {
    resourceTried_ = true;
    resource_.Init(PluginFolder());
  }
  if (!LoadDialogResource(ids::kManagerDialog, resource_, 0)) {
    ConsolePrint("Elvora Loader: could not load resource file.");
    return false;
  }
  SetTitle("Elvora Loader for Cinema 4D, version 1.5");
  return true;
}

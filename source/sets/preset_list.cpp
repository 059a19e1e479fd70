// The set lists' lifetime.
#include "elvora.h"

void ElvoraDialog::FreePresetArray() {
  // The filter's copies go first; their section blocks stay while the full
  // list still refers to them, and each block goes with its last record.
  HostDeleteArray(filterSource);
  if (savedPresetArray) {
    HostDeleteArray(presetArray);
    presetArray = savedPresetArray;
    savedPresetArray = nullptr;
  }
  HostDeleteArray(presetArray);
  presetCount = 0;
  savedPresetCount = 0;
}

// The set list's lifetime.
#include "elvora.h"


void ElvoraDialog::FreePresetArray() {
  // Destroying the records lets go of their section blocks; each block is
  // destroyed with the last record that refers to it.
  HostDeleteArray(presetArray);
  presetCount = 0;
}

// The manager's set lists: their records, their reading and their lifetime.
#include "elvora.h"

PresetData* ElvoraDialog::Record(int32_t index) const {
  if (!presetArray || index < 0 || index >= HostArrayCount(presetArray)) return nullptr;
  return presetArray + index;
}

void ElvoraDialog::ResetPresetDefaults(int32_t index) {
  if (PresetData* record = Record(index)) ::ResetPresetDefaults(*record);
}

int64_t ElvoraDialog::ReadPresetFile(const FilePath& folder, const FilePath& fileName,
                                     int32_t index, char* readBuffer) {
  PresetData* record = Record(index);
  if (!record) return 0;
  return ReadSetFile(folder, fileName, *record, {readBuffer, readLines_, sunFromLight});
}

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

/*
 * Resets the fields a fresh read fills and lets go of a record's section blocks. Letting go only
 * ends this record's share; a block goes with its last holder.
 */
#include "preset_data.h"

void ResetPresetDefaults(PresetData& record) {
  record.bgFile = HostString();
  record.evFile = HostString();
  record.refFile = HostString();
  record.date = HostString();
  record.time = HostString();
  record.geoLat = HostString();
  record.geoLong = HostString();
  record.hasSun = 0;
  record.sunColor = Vec3{1.0, 1.0, 1.0};
  record.sunMulti = 1.0;
  record.lightCount = 0;
  record.lights.reset();
  record.thumbnailSeen = ThumbnailSeen::Unknown;
}

void ReleaseSections(PresetData& record) {
  record.lights.reset();
  record.lightCount = 0;
  record.lightsmiths.reset();
  record.lightsmithCount = 0;
}

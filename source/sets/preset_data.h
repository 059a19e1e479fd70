// One set in memory, with its light and Lightsmith sections.
#pragma once

#include <cstdint>

#include "file_path.h"
#include "host_string.h"
#include "param_container.h"
#include "shared_block.h"

enum LightsmithShape : int32_t { kShapeSquare = 0, kShapeCircular = 1 };

// One "[Light N]" section.
struct LightData {
  HostString name;
  Vec3 color;
  double multi = 0.0;
  double u = 0.0;
  double v = 0.0;
};

// One "[Lightsmith N]" section: a light card.
struct LightsmithData {
  HostString name;
  HostString file;
  HostString maskFile;
  double width = 0.0;
  double height = 0.0;
  double areaWidth = 0.0;
  double areaHeight = 0.0;
  Vec3 color;
  double multi = 0.0;
  HostString objectFile;
  HostString frameFile;
  Vec3 frameColor;
  double scale = 0.0;
  int32_t shape = kShapeSquare;
};

// Whether the walk of a load saw that a set's thumbnail file is surely not
// in the set's folder; Unknown when it could not tell (a name it listed may
// still be a link that leads nowhere), and once the list shown right after
// that load has used it.
enum class ThumbnailSeen : int8_t { Unknown, Absent };

// One set. File names inside it are relative to `setFolder` and stored as the
// set file gives them. Copying a record shares its light and Lightsmith
// blocks; a block lives as long as any record refers to it.
struct PresetData {
  FilePath setFolder;
  FilePath iblFile;
  HostString icoFile;
  HostString previewFile;
  HostString name;
  HostString author;
  HostString location;
  HostString comment;
  HostString geoLat;
  HostString geoLong;
  HostString link;
  HostString date;
  HostString time;
  double height = 0.0;
  double north = 0.0;
  HostString bgFile;
  int32_t bgMap = 0;
  double bgU = 0.0;
  double bgV = 0.0;
  int32_t bgHeight = 0;
  HostString evFile;
  int32_t evMap = 0;
  double evU = 0.0;
  double evV = 0.0;
  int32_t evHeight = 0;
  double evMulti = 0.0;
  double evGamma = 0.0;
  HostString refFile;
  int32_t refMap = 0;
  double refU = 0.0;
  double refV = 0.0;
  int32_t refHeight = 0;
  double refMulti = 0.0;
  double refGamma = 0.0;
  int32_t hasSun = 0;
  Vec3 sunColor;
  double sunMulti = 0.0;
  double sunU = 0.0;
  double sunV = 0.0;
  // Valid elements of `lights`: the block's capacity, or one less after a
  // light named sun became the set's sun.
  int32_t lightCount = 0;
  SharedBlock<LightData> lights;
  int32_t lightsmithCount = 0;  // always the capacity of `lightsmiths`
  SharedBlock<LightsmithData> lightsmiths;
  ThumbnailSeen thumbnailSeen = ThumbnailSeen::Unknown;
};

// Prepares a record for a fresh read: clears the image files, date, time and
// place and what was seen of the thumbnail, takes the sun away (white,
// brightness 1) and lets go of the lights.
// Everything else, the Lightsmith sections included, keeps its value.
void ResetPresetDefaults(PresetData& record);

// Lets go of both section blocks and sets both counts to 0.
void ReleaseSections(PresetData& record);

// What ibl-make is asked to do: its command line.
#pragma once

#include <string>
#include <vector>

namespace ibl_make {

struct Options {
  std::vector<std::string> inputs;  // images and folders of images, as given
  std::string into;                 // the collection folder
  std::string name;                 // the set's name, for a single image
  std::string author, location, comment, link;
  double north = 0.0;
  bool force = false;            // replace a set folder of the same name
  bool imagesOnly = false;       // keep the set folder's own set file
  bool environmentOnly = false;  // the environment whole, no sun and no lights
  int maxLights = 8;             // sources found, the sun among them
  bool noSun = false;            // every source is a light
  bool sunAt = false;            // the sun stands at sunU, sunV
  double sunU = 0.0, sunV = 0.0;
  bool sameExposure = false;  // every image of the run exposed as the first
  int shard = 1, shards = 1;  // make the shard-th of `shards` parts of the images
  double runExposure = 0.0;   // with sameExposure, the first image's; 0 before it is known
  int backgroundWidth = 16384;
  int reflectionWidth = 2048;
  int previewWidth = 1024;
  int environmentWidth = 128;
  double exposure = 0.0;   // EV added to the automatic exposure
  int jobs = 0;            // images made at once; 0: one per core
  double memoryGiB = 0.0;  // memory the images in flight may use; 0: what is free
};

enum class ParseResult { Run, Help, Version, Usage };

// Reads the command line's words (after the program's name, "--opt=value"
// split) into `options`; on Usage, `why` says what is wrong.
ParseResult ParseOptions(const std::vector<std::string>& words, Options* options, std::string* why);

// Why a text given for the set file cannot be written so the loader reads
// it as given, or empty when it can. `option` names it in the answer.
std::string TextProblem(const std::string& option, const std::string& text, size_t longest);

extern const char* const kUsage;

}  // namespace ibl_make

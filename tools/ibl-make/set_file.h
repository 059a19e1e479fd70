// The text of a made set's `.ibl` file, written so the loader reads every
// line as meant: the keys before the texts, so no text can push a key past
// the bytes the loader reads; numbers as plain decimals; texts in Latin-1
// when every character fits (the loader then reads the file byte for byte)
// and in UTF-8 only when one does not.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ibl_make {

struct SunEntry {
  int red = 255, green = 255, blue = 255;  // 0..255, the brightest 255
  double multi = 1.0;
  double u = 0.0, v = 0.0;
};

// A [LightN] section: a lamp of the image.
struct LightEntry {
  std::string name;
  SunEntry light;  // its colour, brightness and place, as a sun's
};

// Texts are UTF-8, or bytes that are not UTF-8, which are taken as Latin-1
// (a file name's own bytes).
struct SetFileContents {
  std::string name, author, location, comment, link;
  std::string latitude, longitude;  // decimal degrees, empty when unknown
  std::string date, time;           // YYYY:MM:DD and HH:MM:SS, empty when unknown
  double north = 0.0;
  std::optional<SunEntry> sun;
  std::vector<LightEntry> lights;  // [Light1], [Light2], ...
  double exposure = 1.0;           // what the images' light was multiplied by
};

// The file's bytes. Its first line says the exposure and carries a checksum
// of the rest, so a later run can tell a hand-edited file from its own.
std::string SetFileText(const SetFileContents& set);

// True when `bytes` are a set file as this tool wrote it, unchanged.
bool IsUnchangedSetFile(const std::string& bytes);

// True when `bytes` start as a set file this tool wrote, edited or not.
bool IsMadeSetFile(const std::string& bytes);

// A number as the loader reads numbers: plain decimal digits, never an
// exponent, `significant` digits kept.
std::string PlainDecimal(double v, int significant);

}  // namespace ibl_make

// The checks of one set, split by what they look at. Internal to the check.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "c4d.h"
#include "check.h"
#include "collections/set_discovery.h"
#include "runtime/image_limits.h"
#include "sets/set_lexer.h"

namespace check {

// A known key the reader stored (its lower-case name), and the line it
// stood on; a key given twice keeps its last line, as the reader its value.
struct SeenKey {
  std::string_view name;
  int line;
};
using SeenKeys = std::vector<SeenKey>;
// The line a stored key stood on, or 0 when the set has no such key.
int LineOf(const SeenKeys& keys, std::string_view name);

// What the line scan learnt that the other checks need.
struct SetText {
  SeenKeys seenKeys;                // header keys stored
  std::vector<SeenKeys> lightKeys;  // per light element, keys stored
  std::vector<SeenKeys> lightsmithKeys;
};

// A file that is there and waits for its closer look: an image's header is
// read once the image library is loaded (the sets' other checks run
// meanwhile), and a scene file is loaded on the calling thread (documents are
// made on one thread only). A problem found goes where the set's findings
// would have had it.
struct FileToLook {
  enum class Kind { ImageHeader, SceneFile } kind;
  size_t at;  // the place among the set's findings its problem takes
  std::string key, path, shown;
  int line;                    // of the key that names it
  host::image::Limits limits;  // of an image: the size the host reads for its use
  std::string problem;         // found by the look; empty: none
};

// A set file's first bytes, more than the reader takes so that a cut can be
// reported, and its size; not read when it cannot be opened or is no
// regular file (a pipe that would wait for a writer, a device), as the
// reader does not read it. `file` is the caller's, reused from file to file.
struct SetFileBytes {
  bool read = false;
  std::string bytes;
  int64_t size = 0;
};
void ReadSetFileBytes(const std::string& path, SetFileBytes* file);
// Reports the lines of a set file's bytes as the reader takes them (`read`,
// made of `file`'s bytes by SetFileLines): keys, values, sections, encoding
// and length. `text`, the caller's and reused from set to set, gets what the
// other checks need.
void CheckLines(const SetFileBytes& file, const SetLines& read, std::vector<Finding>& findings,
                SetText& text);
// The files the set names, images and scene files: what is missing or a
// folder is reported; the files that are there are left in `toLook`.
// `folderEntries`, when a walk listed the set's folder, are the names it
// held: a name surely not among them is missing without another look.
void CheckFiles(const PresetData& set, const SetText& text,
                const std::vector<ListedName>* folderEntries, std::vector<Finding>& findings,
                std::vector<FileToLook>& toLook);
// Set files beside the one a set folder is read from: the plug-in reads
// only the first the folder lists.
void CheckOtherSetFiles(const PresetData& set, const std::vector<ListedName>& folderEntries,
                        std::vector<Finding>& findings);

// Whether the set's environment image is among the files left to look at.
bool LooksAtEnvironment(const std::vector<FileToLook>& toLook);
// Reads the headers of the images left to look at (any thread); answers
// whether the set's environment image is among them and reads.
bool ReadImageHeaders(std::vector<FileToLook>& toLook);
// Loads the scene files left to look at (the calling thread only).
void LoadSceneFiles(std::vector<FileToLook>& toLook);
// Puts the problems the looks found among the findings.
void PlaceLooks(const std::vector<FileToLook>& toLook, std::vector<Finding>& findings);
// Multipliers and gammas that stay 0 because their keys are missing.
void CheckMissingMultipliers(const PresetData& set, const SetText& text,
                             std::vector<Finding>& findings);
// Cards whose size, LSmulti times the manager's Lightsmith scale, is past
// the largest number.
void CheckCardSizes(const PresetData& set, const SetText& text, double lightsmithScale,
                    std::vector<Finding>& findings);
// The sun against the brightest region of the environment image, or of the
// reflection (or background) HDR image when the environment image has no
// clear sun; only for an environment image ReadImageHeaders found readable.
// `sunLine` is the line of the key that places the set's sun (0: none). With
// `lighting`, also the set's lighting against that HDR image's.
void CheckSun(const PresetData& set, int sunLine, bool lighting, std::vector<Finding>& findings);
// The line of the key that places the set's sun, for CheckSun.
int SunLine(const SetText& text);

// Edit distance: insertions, deletions and substitutions.
size_t EditDistance(std::string_view a, std::string_view b);
// 6667 as "6,667".
std::string Grouped(int64_t n);

// The set file's path, joined as the reader joins it.
std::string PathIn(const PresetData& set, const HostString& file);

}  // namespace check

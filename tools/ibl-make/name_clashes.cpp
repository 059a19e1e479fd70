/*
 * Decides, image by image, whether a run may give a set name. SetNameClaims reads the collection's
 * folder names once, when it is built, and each Claim compares a name's composed form (AsSeen)
 * with the names that earlier images of the run claimed and with those folders. Folders the run
 * makes later are never added to folders_, and the claims kept in claimed_ cover them. A folder
 * with the very same spelling refuses the name only when a set file this tool made there bears
 * another image's file name.
 */
#include "name_clashes.h"

#include <cstdio>
#include <filesystem>

#include "name_text.h"
#include "naming.h"
#include "safe_files.h"
#include "set_file.h"
#include "set_place.h"

namespace ibl_make {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLookAlike = " (the same letters, spelt with other Unicode code points)";

// Only the first 64 bytes are read and handed to IsMadeSetFile; a file that cannot be opened
// counts as not made by this tool.
bool MadeByThisTool(const fs::path& setFile) {
  char first[64];
  FILE* f = std::fopen(setFile.string().c_str(), "rb");
  if (!f) return false;
  const size_t n = std::fread(first, 1, sizeof first, f);
  std::fclose(f);
  return IsMadeSetFile(std::string(first, n));
}

// The set file this tool made in `folder` from another image than the one
// whose set file is `own`, or empty when there is none.
std::string OtherImagesSetFile(const fs::path& folder, const std::string& own) {
  std::error_code e;
  std::string other;
  for (const auto& entry : fs::directory_iterator(folder, e)) {
    const std::string name = entry.path().filename().string();
    if (!IsSetFileName(name)) continue;
    // The image's own set file decides the matter even after another made file was seen, so its
    // presence means the set is this image's.
    if (name == own) return "";
    // Only a regular file is read: opening a pipe would wait for a writer.
    std::error_code ignored;
    if (other.empty() && entry.is_regular_file(ignored) && MadeByThisTool(entry.path()))
      other = name;
  }
  return other;
}

}  // namespace

SetNameClaims::SetNameClaims(std::string collection) : collection_(std::move(collection)) {
  std::error_code e;
  for (const auto& entry : fs::directory_iterator(collection_, e)) {
    const std::string name = entry.path().filename().string();
    std::error_code ignored;
    // Hidden entries and non-folders are skipped; of two folders with look-alike names the first
    // listed is kept, and an unreadable collection leaves the map empty.
    if (name[0] != '.' && entry.is_directory(ignored)) folders_.emplace(AsSeen(name), name);
  }
}

std::string SetNameClaims::Claim(const std::string& image, const std::string& name,
                                 bool replacing) {
  const std::string seen = AsSeen(name);
  const std::string quoted = "gives the set name \"" + name + "\", ";
  if (const auto earlier = claimed_.find(seen); earlier != claimed_.end()) {
    const auto& [earlierName, earlierImage] = earlier->second;
    if (earlierName == name)
      return quoted + "which the earlier image " + Printable(earlierImage) +
             " of this run already gives";
    return quoted + "which looks the same as \"" + earlierName + "\" of the earlier image " +
           Printable(earlierImage) + " of this run" + kLookAlike;
  }
  if (const auto folder = folders_.find(seen); folder != folders_.end()) {
    if (folder->second != name)
      return quoted + "which looks the same as the set \"" + folder->second + "\" in " +
             Printable(collection_) + kLookAlike;
    // With `replacing`, the other-image check is skipped and the name is claimed.
    const std::string other =
        replacing ? "" : OtherImagesSetFile(fs::path(collection_) / name, SetFileNameFor(image));
    if (!other.empty())
      return quoted + "and the set \"" + name + "\" in " + Printable(collection_) +
             " was made from another image (its set file is " + Printable(other) +
             "): this one is not made (--force replaces that set)";
  }
  // Only a name that passed every check is recorded, so a refused name blocks no later image.
  claimed_.emplace(seen, std::make_pair(name, image));
  return "";
}

}  // namespace ibl_make

// The set names of one run, beside the sets already in its collection: two
// images must not give one set, and no set may look like another one whose
// name is spelt with other code points.
#pragma once

#include <map>
#include <string>
#include <utility>

namespace ibl_make {

class SetNameClaims {
 public:
  // Knows the set folders in `collection` as they are now.
  explicit SetNameClaims(std::string collection);

  // Why the set `name` of `image` is not to be made, or empty when the name
  // is the image's from now on: an earlier image of the run claimed it or a
  // name that looks the same; a set folder of the collection has a name that
  // looks the same, spelt otherwise; or, unless `replacing`, the set of that
  // name there was made by this tool from another image (its set file has
  // another name), which would otherwise be kept as if it were this one's.
  std::string Claim(const std::string& image, const std::string& name, bool replacing);

 private:
  std::string collection_;
  std::map<std::string, std::string> folders_;  // seen as, the folder's name
  std::map<std::string, std::pair<std::string, std::string>> claimed_;  // seen as, name and image
};

}  // namespace ibl_make

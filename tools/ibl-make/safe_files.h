// Writing into a user's collection without ever leaving half a file or half
// a set: a new set is built in a hidden folder beside the others and renamed
// into place when complete; every file is written under a temporary name
// and renamed.
#pragma once

#include <functional>
#include <string>

namespace ibl_make {

// Writes `name` in `folder`: `write` gets a temporary path in the same
// folder, which is renamed to `name` when it succeeds and removed when it
// does not. The test-only environment variable IBL_MAKE_TEST_FAIL_WRITE,
// set to a file name, makes every write of that name fail as a full disk
// would, after part of it is written.
bool WriteSafely(const std::string& folder, const std::string& name,
                 const std::function<bool(const std::string& path, std::string* why)>& write,
                 std::string* why);

// A set folder under construction. Removed with everything in it unless
// Commit moves it into place.
class SetFolder {
 public:
  // `collection/name` is the set's place; the folder is built under a hidden
  // name beside it.
  SetFolder(std::string collection, std::string name);
  ~SetFolder();
  SetFolder(const SetFolder&) = delete;
  SetFolder& operator=(const SetFolder&) = delete;

  bool Create(std::string* why);
  const std::string& Path() const { return staging_; }
  // Renames the folder to its place; an existing folder of that name stays
  // unless `replace`, then it goes once the new one stands.
  bool Commit(bool replace, std::string* why);

 private:
  std::string collection_, name_, staging_;
  bool created_ = false;
};

}  // namespace ibl_make

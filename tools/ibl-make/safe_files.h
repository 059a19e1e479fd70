// Writing into a user's collection without ever leaving half a file or half
// a set: a new set is built in a hidden folder beside the others and renamed
// into place when complete; every file is written under a temporary name
// and renamed. While a set is built its set file has a name the loader does
// not read, and so do an old set's while it is replaced, so a hidden folder
// never lists as a set (set_place.h).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ibl_make {

// Makes SIGINT, SIGTERM and SIGHUP remove every staging folder and
// temporary file of this run before they end it. Call before any other
// thread starts, so all of them leave those signals to one thread.
void RemoveStagingOnSignals();

// What a signal that ends the run has said before it ends it: given how many
// sets this run has put in place, no more being put in place once it is
// called. An empty function says nothing; the caller keeps what it refers
// to alive until it is replaced.
void SayWhenStopped(std::function<void(size_t setsInPlace)> say);

// Counts a set whose files were written in place one by one (--images-only).
void CountSetInPlace();

// Removes what runs whose process is gone left in `collection`: their
// staging folders and temporary files.
void RemoveLeftovers(const std::string& collection);

// Writes `name` in `folder`: `write` gets a temporary path in the same
// folder, which is renamed to `name` when it succeeds and removed when it
// does not. The test-only environment variable IBL_MAKE_TEST_FAIL_WRITE,
// set to a file name, makes every write of that name fail as a full disk
// would, after part of it is written. `shown` names the file in `why` and
// for that switch when it is not `name`.
bool WriteSafely(const std::string& folder, const std::string& name,
                 const std::function<bool(const std::string& path, std::string* why)>& write,
                 std::string* why, const std::string& shown = "");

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
  // The folder, where the set file `setFile` is written under its unread
  // name (UnreadName).
  const std::string& Path() const { return staging_; }

  // Puts the folder in its place and gives the set file its name, deciding
  // by what is in place then: a set of that name stays unless `replace`
  // (answers true with `kept`); a set replaced, or a folder there that holds
  // no set file, has the files this tool makes replaced and every other file
  // kept, a set file that is not as this tool wrote it (`isOwnSetFile` says)
  // as NAME.before-ibl-make (numbered -2, -3... beside earlier ones), with a
  // line in `notes`. A set put in place answers true; when the old folder
  // (no longer a set) cannot be removed, `leftover` says so.
  bool Commit(const std::string& setFile, bool replace,
              const std::function<bool(const std::string& path)>& isOwnSetFile,
              std::vector<std::string>* notes, std::string* why, std::string* leftover, bool* kept);

 private:
  bool KeepUsersFiles(const std::string& place, const std::string& setFile,
                      const std::function<bool(const std::string& path)>& isOwnSetFile,
                      std::vector<std::string>* notes, std::string* why);

  std::string collection_, name_, staging_;
  bool created_ = false;
};

}  // namespace ibl_make

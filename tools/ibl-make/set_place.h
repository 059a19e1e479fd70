// A set's place in a collection: what stands there, and putting it right
// before a set goes there. A set counts as there only when its folder holds a
// set file under its own name, as the loader lists it. A folder whose set
// files still carry their unread names was left by a run stopped between the
// renames that put a set in place; whichever step it stopped at, giving them
// back their names makes it a whole set again, the old one or the new one.
#pragma once

#include <string>
#include <vector>

namespace ibl_make {

// While one run looks at a set's place and puts a set there, no other run on
// this machine changes that collection's places: each decides from what is
// in place. Where the file system keeps no locks, runs go on without it.
class CollectionLock {
 public:
  explicit CollectionLock(const std::string& collection);  // waits for the lock
  ~CollectionLock();
  CollectionLock(const CollectionLock&) = delete;
  CollectionLock& operator=(const CollectionLock&) = delete;

 private:
  int fd_ = -1;
};

enum class AtPlace {
  kNothing,  // nothing of that name
  kSet,      // a folder with a set file
  kFolder,   // a folder without one
  kNoFolder  // a file, or anything else that is not a folder
};

// What stands at `place`; an unfinished set there is finished first (with a
// line in `notes`). `why` says what could not be finished. Call under the
// collection's lock.
AtPlace SettlePlace(const std::string& place, std::vector<std::string>* notes, std::string* why);

// True when `name` is a set file's (ends in .ibl in any letter case).
bool IsSetFileName(const std::string& name);

// The longest name a folder holds, in bytes, on every file system Linux writes.
constexpr size_t kLongestName = 255;
// The hidden name ".NAME" + `suffix` of something being made, within the
// longest name a folder can hold: a long NAME is cut (before a character,
// not inside one), never the suffix that tells whose it is.
std::string HiddenName(const std::string& name, const std::string& suffix);

// The name a set file has while it must not be read as one: ".NAME.unplaced",
// NAME cut when it would be longer than a folder holds.
std::string UnreadName(const std::string& setFile);
// The set file an unread name stands for, or "" when `name` is not one; a
// name cut to fit gives the cut name with ".ibl".
std::string SetFileOfUnread(const std::string& name);

// Gives the set files of the folder `place` their unread names, so it is no
// longer a set; `setAside` gets the names they had. False, with `why` and
// every name given back, when one of them cannot be renamed.
bool SetSetFilesAside(const std::string& place, std::vector<std::string>* setAside,
                      std::string* why);
// Gives the set files `setAside` their names back.
void PutSetFilesBack(const std::string& place, const std::vector<std::string>& setAside);

// A test-only stop between the renames that put a set in place: the
// environment variable IBL_MAKE_TEST_KILL_AT, set to a step's name, ends the
// run there as kill -9 would; IBL_MAKE_TEST_PAUSE_AT=STEP:MS holds the run
// there for MS milliseconds, after a line on standard error. Steps: "aside"
// (the old set's files have their unread names, the folders are not yet
// swapped) and "placed" (the new folder is in place, its set file not yet
// named).
void TestStop(const char* step);

}  // namespace ibl_make

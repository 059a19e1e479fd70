/*
 * Decides what stands at a set's place in a collection and brings an interrupted placement back to
 * a whole set. CollectionLock holds an exclusive flock on the collection folder while the caller
 * looks and renames. SettlePlace gives every unread set file back its name, then lists set files
 * by the loader's rule. SetSetFilesAside and PutSetFilesBack rename between a set file's name and
 * its unread name, the same pair SettlePlace reverses. HiddenName, UnreadName and SetFileOfUnread
 * map names both ways within the 255-byte limit.
 */
#include "set_place.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <thread>

namespace ibl_make {
namespace {

namespace fs = std::filesystem;

// Names carrying this suffix do not end in .ibl, so IsSetFileName and the loader skip them.
constexpr std::string_view kUnread = ".unplaced";

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The set files of a folder, as the loader would find them: files (not
// folders) whose names end in .ibl.
std::vector<std::string> SetFilesIn(const std::string& folder, std::error_code& e) {
  std::vector<std::string> names;
  // When the folder cannot be opened, `e` is set and the loop runs zero times; callers must check
  // `e`, not only the empty result.
  for (const auto& entry : fs::directory_iterator(folder, e)) {
    const std::string name = entry.path().filename().string();
    std::error_code ignored;
    // An entry whose type cannot be read counts as a file, not a folder.
    if (IsSetFileName(name) && !entry.is_directory(ignored)) names.push_back(name);
  }
  return names;
}

}  // namespace

CollectionLock::CollectionLock(const std::string& collection)
    : fd_(::open(collection.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (fd_ < 0) return;
  // Only an interrupted flock is retried; any other failure goes on unlocked, and close in the
  // destructor releases the lock.
  while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
  }
}

CollectionLock::~CollectionLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool IsSetFileName(const std::string& name) {
  // The name must be longer than four bytes, so a bare ".ibl" is not a set file; "Sky.IBL" is.
  return name.size() > 4 && Lower(name.substr(name.size() - 4)) == ".ibl";
}

std::string HiddenName(const std::string& name, const std::string& suffix) {
  // Keeps at most 254 bytes less the suffix, so "." plus NAME plus suffix fits 255 bytes; with
  // ".unplaced" (9 bytes) at most 245 bytes of NAME stay.
  size_t keep = std::min(name.size(), kLongestName - 1 - std::min(suffix.size(), kLongestName - 1));
  // Steps back over UTF-8 continuation bytes so the cut falls before a character's first byte.
  while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xc0) == 0x80)
    --keep;
  return "." + name.substr(0, keep) + suffix;
}

std::string UnreadName(const std::string& setFile) {
  return HiddenName(setFile, std::string(kUnread));
}

std::string SetFileOfUnread(const std::string& name) {
  if (name.size() <= kUnread.size() + 1 || name[0] != '.' ||
      name.compare(name.size() - kUnread.size(), kUnread.size(), kUnread) != 0)
    return "";
  // Strips the leading dot and the suffix.
  const std::string setFile = name.substr(1, name.size() - kUnread.size() - 1);
  if (IsSetFileName(setFile)) return setFile;
  // A name cut to fit stands at the longest length, less at most the three
  // bytes of a character the cut did not split.
  return name.size() + 3 >= kLongestName ? setFile + ".ibl" : "";
}

AtPlace SettlePlace(const std::string& place, std::vector<std::string>* notes, std::string* why) {
  std::error_code e;
  // symlink_status lets a dangling link count as something there; status, below, follows links.
  if (!fs::exists(fs::symlink_status(place, e))) return AtPlace::kNothing;
  if (!fs::is_directory(fs::status(place, e))) return AtPlace::kNoFolder;
  const std::string shown = fs::path(place).filename().string();
  std::vector<std::string> unread;
  // Names are gathered first so renames do not change the folder while it is iterated.
  for (const auto& entry : fs::directory_iterator(place, e))
    if (!SetFileOfUnread(entry.path().filename().string()).empty())
      unread.push_back(entry.path().filename().string());
  bool finished = false;
  for (const std::string& name : unread) {
    const std::string setFile = SetFileOfUnread(name);
    const std::string named = place + "/" + setFile;
    std::error_code ignored;
    // A set file already under that name stays as it is.
    if (fs::exists(fs::symlink_status(named, ignored))) continue;
    if (std::rename((place + "/" + name).c_str(), named.c_str()) != 0) {
      const int error = errno;
      // Named meanwhile by the run that placed it.
      if (error == ENOENT && fs::exists(fs::symlink_status(named, ignored))) continue;
      *why = "the set folder \"" + shown + "\", left unfinished by a run that was stopped, " +
             "cannot be finished: its set file " + setFile + " cannot be named (" +
             std::strerror(error) + ")";
      return AtPlace::kFolder;
    }
    finished = true;
  }
  // Counted after the renames, so a finished set counts as a set.
  const bool set = !SetFilesIn(place, e).empty();
  if (e) {
    *why = "the set folder \"" + shown + "\" cannot be read: " + e.message();
    return AtPlace::kFolder;
  }
  if (finished)
    notes->push_back("the set \"" + shown + "\", left unfinished by a run that was stopped, " +
                     "is finished");
  return set ? AtPlace::kSet : AtPlace::kFolder;
}

bool SetSetFilesAside(const std::string& place, std::vector<std::string>* setAside,
                      std::string* why) {
  std::error_code e;
  const std::vector<std::string> setFiles = SetFilesIn(place, e);
  if (e) {
    *why = "it cannot be read (" + e.message() + ")";
    return false;
  }
  for (const std::string& name : setFiles) {
    if (std::rename((place + "/" + name).c_str(), (place + "/" + UnreadName(name)).c_str()) != 0) {
      *why = "its set file " + name + " cannot be removed (" + std::strerror(errno) + ")";
      // Every rename made so far is undone and the list cleared, so on failure nothing stays
      // aside.
      PutSetFilesBack(place, *setAside);
      setAside->clear();
      return false;
    }
    setAside->push_back(name);
  }
  return true;
}

void PutSetFilesBack(const std::string& place, const std::vector<std::string>& setAside) {
  for (const std::string& name : setAside)
    std::rename((place + "/" + UnreadName(name)).c_str(), (place + "/" + name).c_str());
}

void TestStop(const char* step) {
  const char* kill = std::getenv("IBL_MAKE_TEST_KILL_AT");
  // SIGKILL cannot be caught, so the signal cleanup does not run and leftovers stay, as after kill
  // -9.
  if (kill && std::strcmp(kill, step) == 0) ::raise(SIGKILL);
  const char* pause = std::getenv("IBL_MAKE_TEST_PAUSE_AT");
  if (!pause) return;
  const std::string_view asked(pause);
  const size_t colon = asked.find(':');
  if (colon == std::string_view::npos || asked.substr(0, colon) != step) return;
  std::fprintf(stderr, "ibl-make: test pause at %s\n", step);
  std::fflush(stderr);
  // A non-numeric MS gives atoi 0, so no pause.
  std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(pause + colon + 1)));
}

}  // namespace ibl_make

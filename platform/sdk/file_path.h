// Host file names, plain files and folder walking.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host_string.h"

// A POSIX path held as UTF-8.
class FilePath final {
 public:
  FilePath() = default;
  FilePath(const char* path) : path_(path) {}                 // NOLINT
  FilePath(std::string path) : path_(std::move(path)) {}      // NOLINT
  FilePath(const HostString& path) : path_(path.ToUtf8()) {}  // NOLINT

  // Joins with exactly one '/' between the parts; an empty side gives the other.
  friend FilePath operator+(const FilePath& folder, const FilePath& name);
  // Letter case ignored; `suffix` without the dot ("ibl").
  bool CheckSuffix(const HostString& suffix) const;
  FilePath GetFileName() const;   // the last component
  FilePath GetDirectory() const;  // everything before the last component
  HostString GetString() const { return HostString(path_); }
  bool IsEmpty() const { return path_.empty(); }
  const std::string& Path() const { return path_; }
  friend bool operator==(const FilePath& a, const FilePath& b) { return a.path_ == b.path_; }

 private:
  std::string path_;
};

// True when `path` exists as a file (or, with wantFolder, as a folder).
bool FileExists(const FilePath& path, bool wantFolder = false);

// `path` made absolute without rewriting it: a relative path gets the
// current folder in front, and its "." and ".." parts stay, since only the
// file system knows where "link/.." leads when link is a symbolic link. An
// empty path stays empty; so does any path when the current folder cannot be
// had.
FilePath AbsolutePath(const FilePath& path);

// File open arguments that plug-ins pass; the host accepts and ignores what
// it does not need on this platform.
inline constexpr int32_t kFileRead = 1;
inline constexpr int32_t kFileDialogIgnore = 1;
inline constexpr int32_t kByteOrderIntel = 1;

// A file read through the host. Allocate with Alloc, release with Free.
class BaseFile final {
 public:
  // Answers none when the host is out of file objects; the caller owns it.
  static BaseFile* Alloc();
  // Closes the file if open; sets the pointer to none.
  static void Free(BaseFile*& file);

  bool Open(const FilePath& path, int32_t mode = kFileRead, int32_t errorDialog = kFileDialogIgnore,
            int32_t byteOrder = kByteOrderIntel, int32_t type = 0, int32_t creator = 0);
  // Reads up to `count` bytes; answers the number read (0 when not open).
  int64_t ReadBytes(void* buffer, int64_t count);
  void Close();
  // Why the last Open failed, in words for a person: what the path is when
  // it is no file ("it is a folder, not a file"), or the system's reason
  // ("Permission denied"). Empty after an Open that succeeded.
  HostString FailureReason() const { return HostString(failure_); }

  BaseFile(const BaseFile&) = delete;
  BaseFile& operator=(const BaseFile&) = delete;

 private:
  BaseFile() = default;
  ~BaseFile();
  int fd_ = -1;
  int64_t left_ = -1;  // bytes left to read as of opening; -1 when unknown
  std::string failure_;
};

// Walks the entries of one folder in byte order of their names.
// A missing or unreadable folder yields no entries, and Init says so.
class FolderBrowser final {
 public:
  // A browser from the host, owned by the caller; none when the host has none to give.
  static FolderBrowser* Alloc();
  static void Free(FolderBrowser*& browser);

  // False when the folder cannot be read (missing, not a folder, no permission).
  bool Init(const FilePath& folder);
  // Advances to the next entry; false when there is none.
  bool GetNext();
  FilePath GetFilename() const;  // the entry's name, without the folder
  bool IsDir() const;

 private:
  struct Entry {
    std::string name;
    bool folder;
  };
  std::vector<Entry> entries_;
  size_t next_ = 0;
};

// Every call the host makes on the operating system, behind one narrow
// interface: porting the host to another system is one more file in this
// folder, not edits across the runtime. Names are the bytes the host keeps
// (UTF-8 or not) and pass through unchanged. Nothing here throws.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace host::os {

// Paths. The host makes paths with '/' on every system; on Windows a '\\'
// that a person typed separates folders too, and "C:/", "//server/share"
// and "/" begin absolute paths.

bool IsSeparator(char c);
bool IsAbsolutePath(const std::string& path);

// Files and folders.

enum class EntryType { None, File, Folder, Other };
// What is at `path`, links followed; None when nothing can be reached there.
EntryType TypeOf(const std::string& path);
bool IsSymbolicLink(const std::string& path);
bool CanRead(const std::string& path);
bool CanWrite(const std::string& path);
bool CanRun(const std::string& path);

// Why a file could not be read or written, in words for a person: what
// stands at the path when it is no file ("it is a folder, not a file"), or
// the system's own reason ("Permission denied", "No space left on device").
// The calls that read or replace a file take an optional `why` and fill it
// when they fail.
enum class NotAFile { Folder, Pipe, Device, Socket, Unknown };
std::string NotAFileReason(NotAFile what);

// A regular file open for reading. Opened without waiting, so a pipe or a
// device under a file's name cannot hold the caller up: only a regular file
// opens, as the opened handle itself tells. The caller keeps ownership and
// closes it.
struct ReadFile {
  int handle = -1;
  int64_t size = 0;  // when opened
};
bool OpenForReading(const std::string& path, ReadFile* file, std::string* why = nullptr);
// Up to `count` bytes; 0 at the end, below 0 on an error (errno says which).
int64_t ReadSome(const ReadFile& file, void* out, int64_t count);
void Close(ReadFile* file);
// The whole of a regular file, opened as OpenForReading opens it; false when
// it cannot be opened or a read fails. Growing `bytes` may run out of memory
// as any allocation does (std::bad_alloc), which the caller handles.
bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* why = nullptr);

struct FolderEntry {
  std::string name;
  bool folder;  // a link to a folder counts as a folder
  bool link;    // a symbolic link
};
// The entries of a folder, without "." and "..", in the system's order;
// false when the folder cannot be read.
bool ListFolder(const std::string& folder, std::vector<FolderEntry>* entries);

// Writes `text` to a temporary file beside `path` named `path` + `suffix`,
// then renames it over `path`, so no reader ever sees a torn file. With
// `keepModeOf` set the new file takes that file's permission bits; with
// `sync` the bytes reach the disk before the rename. False when any step
// fails (`why` then says why); the temporary file is then gone and `path`
// is as it was.
bool ReplaceFile(const std::string& path, const std::string& suffix, const std::string& text,
                 bool sync, const std::string& keepModeOf = {}, std::string* why = nullptr);
// The process's current folder; empty when it cannot be told.
std::string CurrentFolder();
// The folder a path that is not absolute starts from, by the system's rules,
// and in `rest` the part of the path that follows it, as typed: the current
// folder and the whole path; on Windows, for "C:sets", drive C's current
// folder and "sets", and for "\sets", the current drive's root and "sets".
// Empty when the path is absolute or the folder cannot be told.
std::string StartFolder(const std::string& path, std::string* rest);
bool Rename(const std::string& from, const std::string& to);
bool Remove(const std::string& path);
// The file a symbolic link leads to, links resolved all the way; for a link
// to a file not made yet, where the link points. Empty when `path` is no link.
std::string LinkTarget(const std::string& path);

// Processes and programs.

int64_t ProcessId();
bool ProcessRunning(int64_t pid);
// Starts a program without a shell and without waiting for it; `argv[0]` is
// looked up on PATH. The host reaps it when it ends.
bool StartProgram(const std::vector<std::string>& argv, int64_t* pid);
// Opens `file` with the program the desktop associates with it, without a
// shell and without waiting; `file` is passed as one argument.
bool OpenWithAssociatedProgram(const std::string& file, int64_t* pid);
// The command line a started program receives, for logs; on a system that
// passes an argument vector, empty.
std::string CommandLineOf(const std::vector<std::string>& argv);
// The first executable `name` on PATH, or empty.
std::string FindOnPath(const std::string& name);
// The value of an environment variable; empty when it is not set.
std::string Environment(const char* name);

// Libraries.

// The file name of the shared library called `name` (lib<name>.so, or
// lib<name>.dll on Windows).
std::string SharedLibraryName(const std::string& name);
// Opens a shared library; null with `error` set when it cannot be loaded.
void* OpenLibrary(const std::string& path, std::string* error);
void* FindSymbol(void* library, const char* name);
void CloseLibrary(void* library);
// The folder of the library holding the runtime, with a trailing separator;
// empty when it cannot be told.
std::string RuntimeFolder();
// The running program's file; empty when it cannot be told.
std::string ProgramFile();

// Memory.

// Readies the process's heap for loads of many small blocks, with at most
// `arenas` heaps for the threads; only the first call counts. Made before
// the host's threads start. Does nothing where it cannot help.
void PrepareHeap(int32_t arenas);

// Time.

std::tm UtcNow();

}  // namespace host::os

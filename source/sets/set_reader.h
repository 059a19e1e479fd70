// The set file reader: a set file into a record. The manager reads its sets
// through it, and so does any tool that wants a set as the manager has it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "file_path.h"
#include "host_memory.h"
#include "sets/preset_data.h"
#include "sets/set_lexer.h"

// The bytes of a set file that are read; the rest is ignored.
inline constexpr int64_t kReadBufferSize = 25000;

// A cleared read buffer from the host, freed with the object; none when
// memory is short.
struct SetReadBuffer {
  char* bytes = static_cast<char*>(HostAllocClear(kReadBufferSize));
  SetReadBuffer() = default;
  SetReadBuffer(const SetReadBuffer&) = delete;
  SetReadBuffer& operator=(const SetReadBuffer&) = delete;
  ~SetReadBuffer() { HostFree(bytes); }
};

// What a read takes beside the file: a buffer of at least kReadBufferSize
// bytes and a list of lines, both the caller's and reused from file to file
// (each thread reading has its own), and whether a light named sun becomes
// the set's sun when the set has none. When the file cannot be opened,
// `whyNotRead` (if given) takes the host's reason.
struct SetReading {
  char* buffer;
  std::vector<SetLine>& lines;
  bool sunFromLight;
  HostString* whyNotRead = nullptr;
};

// Reads the set file `folder`/`fileName` into `set`: its sections are
// replaced, and its other fields take what the file gives and otherwise keep
// their values. Answers the bytes read; 0 when the file cannot be read.
int64_t ReadSetFile(const FilePath& folder, const FilePath& fileName, PresetData& set,
                    const SetReading& reading);

// The console line for a set file that could not be read, and why.
HostString SetFileNotReadLine(const FilePath& file, const HostString& why);

// Reads a set afresh: `set` takes its folder and file name and the values of
// a fresh read (ResetPresetDefaults), then what the file gives.
int64_t ReadSet(const FilePath& setFolder, const FilePath& iblFile, PresetData& set,
                const SetReading& reading);
// For a caller that has read the file's first bytes already: the lines a
// read takes of them. The first kReadBufferSize of `bytes` stand for the
// file's, and `wholeFile` says whether anything follows them; the lines go
// to `lines`, as in SetLines.
SetLines SetFileLines(std::string_view bytes, bool wholeFile, std::vector<SetLine>& lines);
// ReadSet from such lines, for a caller that looks at the same lines itself.
void ReadSetFromLines(const FilePath& setFolder, const FilePath& iblFile, const SetLines& lines,
                      PresetData& set, bool sunFromLight);

// The host's operating-system calls on Windows. Names stay the host's bytes
// everywhere else; here they become UTF-16 for the wide calls and come back
// as bytes (os/windows_names.h says how every byte string maps).
// clang-format off
#include <windows.h>  // before the other system headers, which need its types
// clang-format on
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "os/os.h"
#include "os/windows_command_line.h"
#include "os/windows_names.h"
#include "runtime/native_names.h"

// The system's headers name their own ReplaceFileW so.
#undef ReplaceFile

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows names are UTF-16");

namespace host::os {
namespace {

std::wstring Wide(const std::string& bytes) {
  const std::u16string wide = WideName(bytes);
  return std::wstring(wide.begin(), wide.end());
}

std::string Bytes(const wchar_t* wide, size_t size) {
  return NameBytes(std::u16string(wide, wide + size));
}

std::string Bytes(const std::wstring& wide) {
  return Bytes(wide.data(), wide.size());
}

// The host's own paths use '/'; a name Windows gives back uses '\'.
std::string WithForwardSlashes(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

// Some calls (loading a library with its own folder searched first) need
// the system's separator.
std::wstring WithBackslashes(const std::string& path) {
  std::wstring wide = Wide(path);
  for (wchar_t& c : wide)
    if (c == L'/') c = L'\\';
  return wide;
}

DWORD Attributes(const std::string& path) {
  return path.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(Wide(path).c_str());
}

// A handle on what `path` names, links followed; folders open too.
HANDLE OpenFollowing(const std::string& path, DWORD access) {
  return ::CreateFileW(Wide(path).c_str(), access,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

std::string ModuleFile(HMODULE module) {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(module, name.data(), static_cast<DWORD>(name.size()));
    if (n == 0) return {};
    if (n < name.size()) return WithForwardSlashes(Bytes(name.data(), n));
    name.resize(name.size() * 2);
  }
}

std::string ErrorText(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = n ? Bytes(text, n) : "error " + std::to_string(code);
  if (text) ::LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.'))
    message.pop_back();
  return message;
}

bool HasSuffix(const std::string& name, const char* suffix) {
  const size_t n = std::char_traits<char>::length(suffix);
  if (name.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(name[name.size() - n + i])) != suffix[i])
      return false;
  return true;
}

}  // namespace

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

bool IsAbsolutePath(const std::string& path) {
  if (path.empty()) return false;
  // "/x" is the root of the current drive, "//server/share" a share.
  if (IsSeparator(path[0])) return true;
  // "C:/x"; a bare "C:x" is relative to drive C's current folder.
  return path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
         IsSeparator(path[2]);
}

EntryType TypeOf(const std::string& path) {
  const DWORD attributes = Attributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return EntryType::None;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    // A link: what it leads to counts.
    HANDLE h = OpenFollowing(path, 0);
    if (h == INVALID_HANDLE_VALUE) return EntryType::None;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = ::GetFileInformationByHandle(h, &info) != 0;
    ::CloseHandle(h);
    if (!ok) return EntryType::None;
    return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryType::Folder : EntryType::File;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EntryType::Folder;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return EntryType::Other;
  return EntryType::File;
}

bool IsSymbolicLink(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool CanRead(const std::string& path) {
  const bool folder = TypeOf(path) == EntryType::Folder;
  HANDLE h = OpenFollowing(path, folder ? FILE_LIST_DIRECTORY : FILE_READ_DATA);
  if (h == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(h);
  return true;
}

bool CanWrite(const std::string& path) {
  // A read-only file is a person's "leave it"; a folder's read-only flag
  // means nothing on Windows, so its access decides.
  const DWORD attributes = Attributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    HANDLE h = OpenFollowing(path, FILE_ADD_FILE);
    if (h == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(h);
    return true;
  }
  return (attributes & FILE_ATTRIBUTE_READONLY) == 0;
}

bool CanRun(const std::string& path) {
  return TypeOf(path) == EntryType::File && (HasSuffix(path, ".exe") || HasSuffix(path, ".com"));
}

namespace {
void Tell(std::string* why, const std::string& reason) {
  if (why) *why = reason;
}

// What a handle that is no file on a disk is.
NotAFile NotAFileOf(HANDLE h, const BY_HANDLE_FILE_INFORMATION* info) {
  switch (::GetFileType(h)) {
    case FILE_TYPE_PIPE:
      return NotAFile::Pipe;
    case FILE_TYPE_CHAR:
      return NotAFile::Device;
    default:
      return info && (info->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? NotAFile::Folder
                                                                         : NotAFile::Unknown;
  }
}
}  // namespace

bool OpenForReading(const std::string& path, ReadFile* file, std::string* why) {
  *file = ReadFile{};
  if (path.empty()) {
    Tell(why, "no file was named");
    return false;
  }
  const int fd = ::_wopen(Wide(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) {
    const int error = errno;
    // A folder does not open as a file at all: what it is says more.
    const DWORD attributes = Attributes(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
      Tell(why, NotAFileReason(NotAFile::Folder));
    else if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DEVICE))
      Tell(why, NotAFileReason(NotAFile::Device));
    else
      Tell(why, std::strerror(error));
    return false;
  }
  // Only a file on a disk opens: a pipe or a device under a file's name
  // could hold the reader up.
  HANDLE h = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = ::GetFileType(h) == FILE_TYPE_DISK && ::GetFileInformationByHandle(h, &info);
  if (!known || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    Tell(why, NotAFileReason(NotAFileOf(h, known ? &info : nullptr)));
    ::_close(fd);
    return false;
  }
  file->handle = fd;
  file->size =
      static_cast<int64_t>((static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
  return true;
}

int64_t ReadSome(const ReadFile& file, void* out, int64_t count) {
  // One read takes at most what an unsigned int holds; callers loop anyway.
  const unsigned int chunk = count > (1 << 30) ? (1u << 30) : static_cast<unsigned int>(count);
  return ::_read(file.handle, out, chunk);
}

void Close(ReadFile* file) {
  if (file->handle >= 0) ::_close(file->handle);
  *file = ReadFile{};
}

bool ListFolder(const std::string& folder, std::vector<FolderEntry>* entries) {
  entries->clear();
  if (folder.empty()) return false;
  const std::string prefix = IsSeparator(folder.back()) ? folder : folder + "/";
  WIN32_FIND_DATAW data{};
  HANDLE find = ::FindFirstFileExW(Wide(prefix + "*").c_str(), FindExInfoBasic, &data,
                                   FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) {
    // An empty drive has not even "." to list; anything else could not be read.
    return ::GetLastError() == ERROR_FILE_NOT_FOUND && TypeOf(folder) == EntryType::Folder;
  }
  do {
    std::string name = Bytes(data.cFileName, std::wcslen(data.cFileName));
    if (name == "." || name == "..") continue;
    const bool link = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    // A link's own attributes tell what it was made as, not whether its
    // target is there: ask the target.
    const bool isFolder = link ? TypeOf(prefix + name) == EntryType::Folder
                               : (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entries->push_back({std::move(name), isFolder, link});
  } while (::FindNextFileW(find, &data));
  const bool complete = ::GetLastError() == ERROR_NO_MORE_FILES;
  ::FindClose(find);
  return complete;
}

bool ReplaceFile(const std::string& path, const std::string& suffix, const std::string& text,
                 bool sync, const std::string& /*keepModeOf*/, std::string* why) {
  // Windows files carry no permission bits: the new file takes its folder's
  // access rules, as the old one did.
  const std::wstring tmp = Wide(path + suffix);
  HANDLE h = ::CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    Tell(why, ErrorText(::GetLastError()));
    return false;
  }
  // The first step that fails gives the reason (a full disk, a folder one
  // may not write in).
  DWORD error = 0;
  const auto step = [&error](bool done) {
    if (!done && error == 0) error = ::GetLastError();
    return done;
  };
  bool ok = true;
  size_t done = 0;
  while (ok && done < text.size()) {
    const DWORD want = static_cast<DWORD>(std::min<size_t>(text.size() - done, 1u << 30));
    DWORD wrote = 0;
    ok = step(::WriteFile(h, text.data() + done, want, &wrote, nullptr) && wrote > 0);
    done += wrote;
  }
  if (ok && sync) ok = step(::FlushFileBuffers(h) != 0);
  ok = step(::CloseHandle(h) != 0) && ok;
  // Replaces the old file in one step, and with write-through the rename
  // itself is on the disk before the call returns.
  if (ok)
    ok = step(::MoveFileExW(tmp.c_str(), Wide(path).c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0);
  if (!ok) {
    ::DeleteFileW(tmp.c_str());
    Tell(why, ErrorText(error));
  }
  return ok;
}

std::string CurrentFolder() {
  const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
  if (size == 0) return {};
  std::wstring folder(size, L'\0');
  const DWORD n = ::GetCurrentDirectoryW(size, folder.data());
  if (n == 0 || n >= size) return {};
  folder.resize(n);
  return WithForwardSlashes(Bytes(folder));
}

namespace {
// What the system makes of `path` as a full path: for "C:" drive C's current
// folder, for "\\" the current drive's root.
std::string FullPath(const std::wstring& path) {
  const DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return {};
  std::wstring full(size, L'\0');
  const DWORD n = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  if (n == 0 || n >= size) return {};
  full.resize(n);
  // "C:" may come back with a separator at its end; only a root keeps one.
  while (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/')) full.pop_back();
  return WithForwardSlashes(Bytes(full));
}
}  // namespace

std::string StartFolder(const std::string& path, std::string* rest) {
  if (path.empty()) return {};
  const bool drive =
      path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
  // "C:sets": drive C's current folder (the process's own when C is its
  // drive); "\sets": the root of the process's drive. The system answers
  // both; only the drive or the separator is given to it, so "." and ".."
  // in the rest stay as typed.
  if (drive && !IsAbsolutePath(path)) {
    *rest = path.substr(2);
    return FullPath(Wide(path.substr(0, 2)));
  }
  if (IsSeparator(path[0]) && !(path.size() > 1 && IsSeparator(path[1]))) {
    size_t start = 0;
    while (start < path.size() && IsSeparator(path[start])) ++start;
    *rest = path.substr(start);
    return FullPath(L"\\");
  }
  if (IsAbsolutePath(path)) return {};
  *rest = path;
  return CurrentFolder();
}

bool Rename(const std::string& from, const std::string& to) {
  return ::MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

bool Remove(const std::string& path) {
  if (TypeOf(path) == EntryType::Folder && !IsSymbolicLink(path))
    return ::RemoveDirectoryW(Wide(path).c_str()) != 0;
  return ::DeleteFileW(Wide(path).c_str()) != 0;
}

std::string LinkTarget(const std::string& path) {
  if (!IsSymbolicLink(path)) return {};
  // Only a link whose target exists can be followed here; for any other the
  // caller writes the link's own name.
  HANDLE h = OpenFollowing(path, 0);
  if (h == INVALID_HANDLE_VALUE) return {};
  std::wstring target(MAX_PATH, L'\0');
  DWORD n = ::GetFinalPathNameByHandleW(h, target.data(), static_cast<DWORD>(target.size()), 0);
  if (n >= target.size()) {
    target.resize(n + 1);
    n = ::GetFinalPathNameByHandleW(h, target.data(), static_cast<DWORD>(target.size()), 0);
  }
  ::CloseHandle(h);
  if (n == 0 || n >= target.size()) return {};
  target.resize(n);
  // "\\?\C:\x" names C:\x; "\\?\UNC\server\share" names \\server\share.
  if (target.rfind(L"\\\\?\\UNC\\", 0) == 0)
    target = L"\\\\" + target.substr(8);
  else if (target.rfind(L"\\\\?\\", 0) == 0)
    target = target.substr(4);
  return WithForwardSlashes(Bytes(target));
}

int64_t ProcessId() {
  return static_cast<int64_t>(::GetCurrentProcessId());
}

bool ProcessRunning(int64_t pid) {
  if (pid <= 0 || pid > 0xFFFFFFFFll) return false;
  HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (!process) return ::GetLastError() == ERROR_ACCESS_DENIED;  // there, but not ours
  DWORD code = 0;
  const bool running = ::GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  ::CloseHandle(process);
  return running;
}

bool StartProgram(const std::vector<std::string>& args, int64_t* startedPid) {
  if (args.empty()) return false;
  bool pathGiven = false;
  for (char c : args[0]) pathGiven = pathGiven || IsSeparator(c);
  const std::string program = pathGiven ? args[0] : FindOnPath(args[0]);
  // A batch file runs through the command interpreter, which reads the line
  // again: a '&' or '%' in a name would run commands. Never started.
  if (program.empty() || RunsThroughCommandInterpreter(program)) return false;
  std::vector<std::string> argv = args;
  argv[0] = program;
  std::string line;
  if (!QuoteCommandLine(argv, &line)) return false;
  std::wstring wideLine = Wide(line);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(Wide(program).c_str(), wideLine.data(), nullptr, nullptr, FALSE,
                        CREATE_UNICODE_ENVIRONMENT, nullptr, nullptr, &startup, &process))
    return false;
  // The program runs on its own; nothing is left behind by closing the handles.
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  if (startedPid) *startedPid = static_cast<int64_t>(process.dwProcessId);
  return true;
}

bool OpenWithAssociatedProgram(const std::string& file, int64_t* pid) {
  const std::wstring wide = WithBackslashes(file);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = L"open";
  info.lpFile = wide.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (!::ShellExecuteExW(&info)) return false;
  if (info.hProcess) {
    if (pid) *pid = static_cast<int64_t>(::GetProcessId(info.hProcess));
    ::CloseHandle(info.hProcess);
  }
  return true;
}

std::string CommandLineOf(const std::vector<std::string>& argv) {
  std::string line;
  return QuoteCommandLine(argv, &line) ? line : std::string();
}

std::string FindOnPath(const std::string& name) {
  const std::string rest = Environment("PATH");
  // A name without a suffix is looked for as a program.
  const bool hasSuffix = name.find('.') != std::string::npos;
  size_t start = 0;
  while (start <= rest.size()) {
    const size_t semicolon = rest.find(';', start);
    const std::string dir =
        rest.substr(start, semicolon == std::string::npos ? std::string::npos : semicolon - start);
    if (!dir.empty()) {
      const std::string candidate = dir + (IsSeparator(dir.back()) ? "" : "/") + name;
      if (CanRun(candidate)) return candidate;
      if (!hasSuffix) {
        for (const char* suffix : {".com", ".exe"})
          if (CanRun(candidate + suffix)) return candidate + suffix;
      }
    }
    if (semicolon == std::string::npos) break;
    start = semicolon + 1;
  }
  return {};
}

std::string Environment(const char* name) {
  const std::wstring wideName = Wide(name);
  const DWORD size = ::GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  const DWORD n = ::GetEnvironmentVariableW(wideName.c_str(), value.data(), size);
  if (n == 0 || n >= size) return {};
  value.resize(n);
  return Bytes(value);
}

std::string SharedLibraryName(const std::string& name) {
  return "lib" + name + ".dll";
}

void* OpenLibrary(const std::string& path, std::string* error) {
  // A missing dependency is told in `error`, never in a message box; the
  // library's own folder is searched first for its dependencies.
  const DWORD before = ::GetThreadErrorMode();
  ::SetThreadErrorMode(before | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, nullptr);
  HMODULE library =
      ::LoadLibraryExW(WithBackslashes(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  const DWORD code = ::GetLastError();
  ::SetThreadErrorMode(before, nullptr);
  if (!library && error) *error = ErrorText(code);
  return reinterpret_cast<void*>(library);
}

void* FindSymbol(void* library, const char* name) {
  if (!library) return nullptr;
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), name));
}

void CloseLibrary(void* library) {
  if (library) ::FreeLibrary(static_cast<HMODULE>(library));
}

std::string RuntimeFolder() {
  HMODULE self = nullptr;
  if (!::GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCWSTR>(&RuntimeFolder), &self))
    return {};
  const std::string file = ModuleFile(self);
  const size_t slash = file.rfind('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

std::string ProgramFile() {
  return ModuleFile(nullptr);
}

// The Windows heap needs no preparing.
void PrepareHeap(int32_t) {}

std::tm UtcNow() {
  const __time64_t now = ::_time64(nullptr);
  std::tm tm{};
  ::_gmtime64_s(&tm, &now);
  return tm;
}

}  // namespace host::os

namespace host {

std::filesystem::path NativePath(const std::string& name) {
  return std::filesystem::path(os::Wide(name));
}

std::vector<std::string> ProgramArguments(int /*argc*/, char** /*argv*/) {
  // The narrow arguments went through the system's code page; the wide
  // command line keeps every character of a name.
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 0; wide && i < count; ++i)
    arguments.push_back(os::Bytes(wide[i], std::wcslen(wide[i])));
  if (wide) ::LocalFree(wide);
  return arguments;
}

}  // namespace host

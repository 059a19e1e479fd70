// The host's operating-system calls on POSIX systems (Linux).
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

#include "os/os.h"
#include "runtime/native_names.h"

extern char** environ;

// A 32-bit build too sees files above 2 GiB and times after 2038: it is
// compiled with _FILE_OFFSET_BITS=64 and _TIME_BITS=64 (cmake/m32.cmake).
static_assert(sizeof(off_t) == 8, "file sizes and offsets must be 64-bit");
static_assert(sizeof(std::time_t) == 8, "times must be 64-bit");

namespace host::os {

bool IsSeparator(char c) {
  return c == '/';
}

bool IsAbsolutePath(const std::string& path) {
  return !path.empty() && path.front() == '/';
}

EntryType TypeOf(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return EntryType::None;
  return S_ISREG(st.st_mode)   ? EntryType::File
         : S_ISDIR(st.st_mode) ? EntryType::Folder
                               : EntryType::Other;
}

bool IsSymbolicLink(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool CanRead(const std::string& path) {
  return ::access(path.c_str(), R_OK) == 0;
}

bool CanWrite(const std::string& path) {
  // Write permission on no one at all is a person's "leave it", even for root.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) != 0 &&
         ::access(path.c_str(), W_OK) == 0;
}

bool CanRun(const std::string& path) {
  return ::access(path.c_str(), X_OK) == 0;
}

namespace {

std::string NotAFileReasonOf(mode_t mode) {
  return NotAFileReason(S_ISDIR(mode)                    ? NotAFile::Folder
                        : S_ISFIFO(mode)                 ? NotAFile::Pipe
                        : S_ISCHR(mode) || S_ISBLK(mode) ? NotAFile::Device
                        : S_ISSOCK(mode)                 ? NotAFile::Socket
                                                         : NotAFile::Unknown);
}

void Tell(std::string* why, const std::string& reason) {
  if (why) *why = reason;
}

}  // namespace

bool OpenForReading(const std::string& path, ReadFile* file, std::string* why) {
  *file = ReadFile{};
  if (path.empty()) {
    Tell(why, "no file was named");
    return false;
  }
  // Without waiting (a pipe with no writer) and without becoming the
  // process's terminal (a terminal device).
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0) {
    const int error = errno;
    // A device or socket may refuse to open at all: what it is says more.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
      Tell(why, NotAFileReasonOf(st.st_mode));
    else
      Tell(why, std::strerror(error));
    return false;
  }
  // The opened file itself tells what it is, so nothing can be swapped in
  // between a look and the open.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    Tell(why, NotAFileReasonOf(st.st_mode));
    ::close(fd);
    return false;
  }
  // Reads wait for the disk as usual from here on.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  file->handle = fd;
  file->size = static_cast<int64_t>(st.st_size);
  return true;
}

int64_t ReadSome(const ReadFile& file, void* out, int64_t count) {
  for (;;) {
    const ssize_t n = ::read(file.handle, out, static_cast<size_t>(count));
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

void Close(ReadFile* file) {
  if (file->handle >= 0) ::close(file->handle);
  *file = ReadFile{};
}

bool ListFolder(const std::string& folder, std::vector<FolderEntry>* entries) {
  entries->clear();
  DIR* dir = folder.empty() ? nullptr : ::opendir(folder.c_str());
  if (!dir) return false;
  const std::string prefix = folder.back() == '/' ? folder : folder + "/";
  while (const dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    // The entry's type comes with it on most file systems; ask only when it does not.
    const bool link =
        e->d_type == DT_LNK || (e->d_type == DT_UNKNOWN && IsSymbolicLink(prefix + name));
    const bool isFolder =
        e->d_type == DT_DIR || ((e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) &&
                                TypeOf(prefix + name) == EntryType::Folder);
    entries->push_back({std::move(name), isFolder, link});
  }
  ::closedir(dir);
  return true;
}

bool ReplaceFile(const std::string& path, const std::string& suffix, const std::string& text,
                 bool sync, const std::string& keepModeOf, std::string* why) {
  const std::string tmp = path + suffix;
  // The first step that fails gives the reason: a full disk shows when the
  // bytes are flushed or synced, a read-only folder when the file is made.
  int error = 0;
  const auto step = [&error](bool done) {
    if (!done && error == 0) error = errno != 0 ? errno : EIO;
    return done;
  };
  errno = 0;
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!step(f != nullptr)) {
    Tell(why, std::strerror(error));
    return false;
  }
  bool ok = step(std::fwrite(text.data(), 1, text.size(), f) == text.size());
  struct stat old {};
  if (!keepModeOf.empty() && ::stat(keepModeOf.c_str(), &old) == 0)
    ok = step(::fchmod(::fileno(f), old.st_mode & 07777) == 0) && ok;
  ok = step(std::fflush(f) == 0) && ok;
  if (sync) ok = step(::fsync(::fileno(f)) == 0) && ok;
  ok = step(std::fclose(f) == 0) && ok;
  if (ok) ok = step(std::rename(tmp.c_str(), path.c_str()) == 0);
  if (!ok) {
    std::remove(tmp.c_str());
    Tell(why, std::strerror(error));
  }
  return ok;
}

std::string CurrentFolder() {
  char* current = ::getcwd(nullptr, 0);  // as long as it needs to be
  if (!current) return {};
  std::string folder = current;
  std::free(current);
  return folder;
}

std::string StartFolder(const std::string& path, std::string* rest) {
  if (IsAbsolutePath(path)) return {};
  *rest = path;
  return CurrentFolder();
}

bool Rename(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool Remove(const std::string& path) {
  return std::remove(path.c_str()) == 0;
}

std::string LinkTarget(const std::string& path) {
  if (!IsSymbolicLink(path)) return {};
  if (char* resolved = ::realpath(path.c_str(), nullptr)) {
    std::string target = resolved;
    std::free(resolved);
    return target;
  }
  // A link to a file not made yet: the file goes where the link points.
  std::string to(PATH_MAX, '\0');
  const ssize_t n = ::readlink(path.c_str(), to.data(), to.size());
  if (n <= 0) return {};
  to.resize(static_cast<size_t>(n));
  if (to.front() == '/') return to;
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? to : path.substr(0, slash + 1) + to;
}

int64_t ProcessId() {
  return ::getpid();
}

bool ProcessRunning(int64_t pid) {
  if (pid <= 0 || static_cast<int64_t>(static_cast<pid_t>(pid)) != pid) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

bool StartProgram(const std::vector<std::string>& args, int64_t* startedPid) {
  if (args.empty()) return false;
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  // The program runs on its own; a waiting thread collects its exit so it
  // never lingers as a zombie while the host runs.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  if (startedPid) *startedPid = pid;
  return true;
}

bool OpenWithAssociatedProgram(const std::string& file, int64_t* pid) {
  const std::string opener = FindOnPath("xdg-open");
  return !opener.empty() && StartProgram({opener, file}, pid);
}

std::string CommandLineOf(const std::vector<std::string>&) {
  return {};
}

std::string FindOnPath(const std::string& name) {
  const std::string rest = Environment("PATH");
  size_t start = 0;
  while (start <= rest.size()) {
    size_t colon = rest.find(':', start);
    std::string dir =
        rest.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (!dir.empty()) {
      std::string candidate = dir + "/" + name;
      if (CanRun(candidate)) return candidate;
    }
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return {};
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string SharedLibraryName(const std::string& name) {
  return "lib" + name + ".so";
}

void* OpenLibrary(const std::string& path, std::string* error) {
  void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library && error) {
    const char* why = ::dlerror();
    *error = why ? why : "unknown reason";
  }
  return library;
}

void* FindSymbol(void* library, const char* name) {
  return library ? ::dlsym(library, name) : nullptr;
}

void CloseLibrary(void* library) {
  if (library) ::dlclose(library);
}

std::string RuntimeFolder() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&RuntimeFolder), &info) == 0 || !info.dli_fname) return {};
  const std::string self = info.dli_fname;
  const size_t slash = self.rfind('/');
  return slash == std::string::npos ? std::string() : self.substr(0, slash + 1);
}

std::string ProgramFile() {
  std::string file(PATH_MAX, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", file.data(), file.size());
  if (n <= 0) return {};
  file.resize(static_cast<size_t>(n));
  return file;
}

// Loading a big library makes hundreds of thousands of small blocks, and the
// first touch of each 4 KiB page of heap is a page fault: on 10,000 sets the
// faults cost more than reading the files. So blocks up to 32 MiB come from
// the heap, the heap is reserved ahead in one stretch that the system may
// back with 2 MiB pages (one fault where there were 512), and that stretch is
// kept rather than handed back, so the next load finds it again. Each arena
// (a heap for other threads) is another set of pages to fault in: threads
// share a few. A 32-bit process has no address space to spare for this.
void PrepareHeap(int32_t arenas) {
#if defined(__GLIBC__)
  if constexpr (sizeof(void*) == 8) {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    constexpr int kHeapBlocksUpTo = 32 << 20;
    constexpr int kReserve = 256 << 20;
    constexpr int kDefaultTopPad = 128 << 10;
    ::mallopt(M_ARENA_MAX, std::max(arenas, 1));
    ::mallopt(M_MMAP_THRESHOLD, kHeapBlocksUpTo);
    // Free heap at the top goes back to the system only past twice the
    // stretch: a load that frees what it read must not give it back.
    ::mallopt(M_TRIM_THRESHOLD, 2 * kReserve);
    // A block larger than all free heap makes the heap grow now, by the
    // reserve: the stretch to advise.
    ::mallopt(M_TOP_PAD, kReserve);
    char* const before = static_cast<char*>(::sbrk(0));
    // (Through a volatile, or the compiler drops a block nobody uses.)
    void* volatile grow = std::malloc(::mallinfo2().fordblks + (64 << 10));
    std::free(grow);
    char* const after = static_cast<char*>(::sbrk(0));
    ::mallopt(M_TOP_PAD, kDefaultTopPad);
    const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    char* const from =
        reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(before) + page - 1) & ~(page - 1));
    if (before != reinterpret_cast<char*>(-1) && after > from)
      ::madvise(from, static_cast<size_t>(after - from), MADV_HUGEPAGE);
  }
#else
  (void)arenas;
#endif
}

std::tm UtcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::gmtime_r(&now, &tm);
  return tm;
}

}  // namespace host::os

namespace host {

std::filesystem::path NativePath(const std::string& name) {
  return std::filesystem::path(name);
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

}  // namespace host

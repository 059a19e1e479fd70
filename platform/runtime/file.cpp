// File names, files and folder walking.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "file_path.h"
#include "runtime_state.h"

// Joins with one slash: trailing slashes of the folder and leading ones of the name are dropped,
// so "a/" + "/b" gives "a/b", "/" + "b" gives "/b" and "a" + "//" gives "a". An empty side returns
// the other unchanged.
FilePath operator+(const FilePath& folder, const FilePath& name) {
  if (folder.IsEmpty()) return name;
  if (name.IsEmpty()) return folder;
  std::string left = folder.Path();
  std::string right = name.Path();
  while (left.size() > 1 && left.back() == '/') left.pop_back();
  size_t start = right.find_first_not_of('/');
  right = start == std::string::npos ? std::string() : right.substr(start);
  if (right.empty()) return FilePath(left);
  if (left == "/") return FilePath("/" + right);
  return FilePath(left + "/" + right);
}

// The suffix is given without its dot and compared, lowercased on both sides, with the text after
// the name's last dot, so "Scene.OBJ" matches "obj"; a name with no dot matches only an empty
// suffix.
bool FilePath::CheckSuffix(const HostString& suffix) const {
  std::string want = suffix.ToLower().ToUtf8();
  std::string name = GetFileName().Path();
  size_t dot = name.rfind('.');
  if (dot == std::string::npos) return want.empty();
  std::string have = name.substr(dot + 1);
  std::transform(have.begin(), have.end(), have.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return have == want;
}

// Trailing slashes are ignored, so "a/b/" gives "b"; a name without a slash comes back whole.
FilePath FilePath::GetFileName() const {
  std::string p = path_;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  size_t slash = p.rfind('/');
  return FilePath(slash == std::string::npos ? p : p.substr(slash + 1));
}

// "a/b" gives "a", "/a" gives "/", and a bare "a" gives an empty path.
FilePath FilePath::GetDirectory() const {
  std::string p = path_;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  size_t slash = p.rfind('/');
  if (slash == std::string::npos) return FilePath();
  return FilePath(slash == 0 ? std::string("/") : p.substr(0, slash));
}

// stat follows symbolic links, so a link to a folder counts as a folder; an entry that is neither
// a regular file nor a folder, such as a pipe, is false for both.
bool FileExists(const FilePath& path, bool wantFolder) {
  struct stat st {};
  if (path.IsEmpty() || ::stat(path.Path().c_str(), &st) != 0) return false;
  return wantFolder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
}

// An empty or already absolute path comes back as it is, and so does a relative one when the
// current folder cannot be read.
FilePath AbsolutePath(const FilePath& path) {
  if (path.IsEmpty() || path.Path().front() == '/') return path;
  char* current = ::getcwd(nullptr, 0);  // as long as it needs to be
  if (!current) return path;
  const FilePath absolute = FilePath(current) + path;
  std::free(current);
  return absolute;
}

// Null when a File failure was asked for; otherwise the live count rises, and Free lowers it
// again.
BaseFile* BaseFile::Alloc() {
  if (host::internal::ShouldFail(host::Kind::File)) return nullptr;
  host::internal::CountLive(host::Kind::File, +1);
  return new BaseFile();
}

// The caller's pointer is cleared, so freeing the same variable twice does nothing the second
// time.
void BaseFile::Free(BaseFile*& file) {
  if (!file) return;
  delete file;
  file = nullptr;
  host::internal::CountLive(host::Kind::File, -1);
}

BaseFile::~BaseFile() {
  Close();
}

// Only kFileRead is accepted and the four trailing arguments are ignored; any file already open is
// closed first, even when this open then fails.
bool BaseFile::Open(const FilePath& path, int32_t mode, int32_t, int32_t, int32_t, int32_t) {
  Close();
  if (mode != kFileRead || path.IsEmpty()) return false;
  // Opened without waiting, so a pipe or device under a file's name cannot
  // hold the caller up; only a regular file stays open.
  const int fd = ::open(path.Path().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  // left_ counts the bytes still expected; a reported size of zero gives -1, which means reading
  // until read returns nothing.
  left_ = st.st_size > 0 ? static_cast<int64_t>(st.st_size) : -1;
  return true;
}

// Returns how many bytes arrived, up to count: 0 when no file is open or the arguments are bad,
// and a partial count when the file ends or read fails midway.
int64_t BaseFile::ReadBytes(void* buffer, int64_t count) {
  if (fd_ < 0 || !buffer || count <= 0) return 0;
  auto* out = static_cast<char*>(buffer);
  int64_t total = 0;
  // A file read to the size it had when opened needs no further call to
  // learn that it ends there.
  while (total < count && left_ != 0) {
    const ssize_t n = ::read(fd_, out + total, static_cast<size_t>(count - total));
    // A read interrupted by a signal is retried rather than taken as the end.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    total += n;
    // For a 100-byte file read with count 150, the first read gets 100, left_ drops to 0 and the
    // loop stops with 100; bytes appended after Open are never read.
    if (left_ > 0) left_ = std::max<int64_t>(left_ - n, 0);
  }
  return total;
}

void BaseFile::Close() {
  // With nothing open this only resets the fields.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  left_ = -1;
}

FolderBrowser* FolderBrowser::Alloc() {
  if (host::internal::ShouldFail(host::Kind::Browser)) return nullptr;
  host::internal::CountLive(host::Kind::Browser, +1);
  return new FolderBrowser();
}

void FolderBrowser::Free(FolderBrowser*& browser) {
  if (!browser) return;
  delete browser;
  browser = nullptr;
  host::internal::CountLive(host::Kind::Browser, -1);
}

// Reads the whole folder at once and sorts the names by byte value, leaving out "." and ".."; a
// failed Init leaves the list empty.
bool FolderBrowser::Init(const FilePath& folder) {
  entries_.clear();
  next_ = 0;
  if (host::internal::ShouldFail(host::Kind::Folder)) return false;
  DIR* dir = folder.IsEmpty() ? nullptr : ::opendir(folder.Path().c_str());
  if (!dir) return false;
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    // The entry's type comes with it on most file systems; ask only when it does not.
    bool isFolder = e->d_type == DT_DIR || ((e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) &&
                                            FileExists(folder + FilePath(name), true));
    // A symbolic link whose target is a folder is listed as a folder.
    entries_.push_back({name, isFolder});
  }
  ::closedir(dir);
  std::sort(entries_.begin(), entries_.end(),
            [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return true;
}

// next_ starts before the first entry and GetFilename and IsDir read entries_[next_ - 1], so
// GetNext must succeed once before the first read; before that they give an empty path and false.
bool FolderBrowser::GetNext() {
  if (next_ >= entries_.size()) return false;
  ++next_;
  return true;
}

FilePath FolderBrowser::GetFilename() const {
  return next_ ? FilePath(entries_[next_ - 1].name) : FilePath();
}

bool FolderBrowser::IsDir() const {
  return next_ ? entries_[next_ - 1].folder : false;
}

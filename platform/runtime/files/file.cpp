// File names, files and folder walking.
#include <algorithm>
#include <cctype>

#include "file_path.h"
#include "ground/counted.h"
#include "os/os.h"

FilePath operator+(const FilePath& folder, const FilePath& name) {
  if (folder.IsEmpty()) return name;
  if (name.IsEmpty()) return folder;
  std::string left = folder.Path();
  std::string right = name.Path();
  while (left.size() > 1 && host::os::IsSeparator(left.back())) left.pop_back();
  size_t start = 0;
  while (start < right.size() && host::os::IsSeparator(right[start])) ++start;
  right = right.substr(start);
  if (right.empty()) return FilePath(left);
  if (left.size() == 1 && host::os::IsSeparator(left[0])) return FilePath(left + right);
  return FilePath(left + "/" + right);
}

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

namespace {
// The path without separators at its end (a lone root separator stays), and
// where its last separator is.
std::string WithoutTrailingSeparators(const std::string& path, size_t* lastSeparator) {
  std::string p = path;
  while (p.size() > 1 && host::os::IsSeparator(p.back())) p.pop_back();
  *lastSeparator = std::string::npos;
  for (size_t i = p.size(); i-- > 0;)
    if (host::os::IsSeparator(p[i])) {
      *lastSeparator = i;
      break;
    }
  return p;
}
}  // namespace

FilePath FilePath::GetFileName() const {
  size_t slash = 0;
  const std::string p = WithoutTrailingSeparators(path_, &slash);
  return FilePath(slash == std::string::npos ? p : p.substr(slash + 1));
}

FilePath FilePath::GetDirectory() const {
  size_t slash = 0;
  const std::string p = WithoutTrailingSeparators(path_, &slash);
  if (slash == std::string::npos) return FilePath();
  // A root ("/", or "C:/" on Windows) keeps its separator.
  if (slash == 0 || host::os::IsAbsolutePath(p.substr(0, slash)) != host::os::IsAbsolutePath(p))
    return FilePath(p.substr(0, slash + 1));
  return FilePath(p.substr(0, slash));
}

bool FileExists(const FilePath& path, bool wantFolder) {
  return host::os::TypeOf(path.Path()) ==
         (wantFolder ? host::os::EntryType::Folder : host::os::EntryType::File);
}

// The system says where a relative path starts: the current folder, or on
// Windows, for "C:sets", drive C's current folder and for "\sets" the
// current drive's root (docs/host.md, "file names").
FilePath AbsolutePath(const FilePath& path) {
  if (path.IsEmpty()) return path;
  std::string rest;
  const std::string start = host::os::StartFolder(path.Path(), &rest);
  return start.empty() ? path : FilePath(start) + FilePath(rest);
}

BaseFile* BaseFile::Alloc() {
  return host::CountedNew(host::Resource::File, [] { return new BaseFile(); });
}

void BaseFile::Free(BaseFile*& file) {
  host::CountedDelete(host::Resource::File, file, [](BaseFile* f) { delete f; });
}

BaseFile::~BaseFile() {
  Close();
}

bool BaseFile::Open(const FilePath& path, int32_t mode, int32_t, int32_t, int32_t, int32_t) {
  Close();
  failure_.clear();
  if (mode != kFileRead) {
    failure_ = "only reading is supported";
    return false;
  }
  // A pipe or device under a file's name cannot hold the caller up: only a
  // regular file opens.
  host::os::ReadFile file;
  if (!host::os::OpenForReading(path.Path(), &file, &failure_)) return false;
  fd_ = file.handle;
  left_ = file.size > 0 ? file.size : -1;
  return true;
}

int64_t BaseFile::ReadBytes(void* buffer, int64_t count) {
  if (fd_ < 0 || !buffer || count <= 0) return 0;
  auto* out = static_cast<char*>(buffer);
  int64_t total = 0;
  // A file read to the size it had when opened needs no further call to
  // learn that it ends there.
  while (total < count && left_ != 0) {
    const int64_t n = host::os::ReadSome({fd_, 0}, out + total, count - total);
    if (n <= 0) break;
    total += n;
    if (left_ > 0) left_ = std::max<int64_t>(left_ - n, 0);
  }
  return total;
}

void BaseFile::Close() {
  host::os::ReadFile file{fd_, 0};
  host::os::Close(&file);
  fd_ = -1;
  left_ = -1;
}

FolderBrowser* FolderBrowser::Alloc() {
  return host::CountedNew(host::Resource::Browser, [] { return new FolderBrowser(); });
}

void FolderBrowser::Free(FolderBrowser*& browser) {
  host::CountedDelete(host::Resource::Browser, browser, [](FolderBrowser* b) { delete b; });
}

bool FolderBrowser::Init(const FilePath& folder) {
  entries_.clear();
  next_ = 0;
  if (host::internal::ShouldFail(host::Resource::Folder)) return false;
  std::vector<host::os::FolderEntry> listed;
  if (!host::os::ListFolder(folder.Path(), &listed)) return false;
  entries_.reserve(listed.size());
  for (host::os::FolderEntry& e : listed) entries_.push_back({std::move(e.name), e.folder});
  std::sort(entries_.begin(), entries_.end(),
            [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return true;
}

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

/*
 * Checks path handling in FilePath (joining, suffixes, name and folder parts, roots, making paths
 * absolute) and file access through the host: FileExists, BaseFile reads and refusal reasons,
 * allocation faults, and FolderBrowser. The FilePath tests need no host. The others use the
 * HostTest fixture's scratch folder and check host::Live to confirm that each BaseFile is freed.
 * Several tables differ by platform, since a drive letter or a backslash is a root or separator
 * only on Windows.
 */
#ifdef _WIN32
#include <windows.h>
#endif
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "file_path.h"
#include "host_fixture.h"
#include "os/os.h"
#include "runtime/host_control.h"

namespace {

using testing_support::HostTest;

TEST(FilePath, JoinPutsExactlyOneSlash) {
  struct Case {
    const char* a;
    const char* b;
    const char* joined;
  };
  // Slashes at the seam collapse to one even when both sides bring some. An empty side yields the
  // other side unchanged, and the root "/" keeps its single slash.
  const Case cases[] = {
      {"/sets", "sky.ibl", "/sets/sky.ibl"},
      {"/sets/", "sky.ibl", "/sets/sky.ibl"},
      {"/sets//", "/sky.ibl", "/sets/sky.ibl"},
      {"", "sky.ibl", "sky.ibl"},
      {"/sets", "", "/sets"},
      {"/", "sky.ibl", "/sky.ibl"},
      {"a", "b/c", "a/b/c"},
  };
  for (const Case& c : cases)
    EXPECT_EQ((FilePath(c.a) + FilePath(c.b)).Path(), c.joined) << c.a << " + " << c.b;
}

TEST(FilePath, SuffixLastComponentAndFolder) {
  // Suffixes compare without case and only after the last dot of the last component. "sky.ibl.bak"
  // ends in "bak", a dot in a folder name does not count, and a bare "ibl" has no suffix.
  EXPECT_TRUE(FilePath("/x/Sky.IBL").CheckSuffix("ibl"));
  EXPECT_TRUE(FilePath("sky.ibl").CheckSuffix("IBL"));
  EXPECT_FALSE(FilePath("/x/sky.ibl.bak").CheckSuffix("ibl"));
  EXPECT_FALSE(FilePath("/x.ibl/sky").CheckSuffix("ibl"));
  EXPECT_FALSE(FilePath("ibl").CheckSuffix("ibl"));
  EXPECT_EQ(FilePath("/a/b/c.hdr").GetFileName().Path(), "c.hdr");
  // A trailing slash is dropped, so the last component of "/a/b/" is "b". The folder of "/c.hdr"
  // is the root "/", not an empty path.
  EXPECT_EQ(FilePath("/a/b/").GetFileName().Path(), "b");
  EXPECT_EQ(FilePath("c.hdr").GetFileName().Path(), "c.hdr");
  EXPECT_EQ(FilePath("/a/b/c.hdr").GetDirectory().Path(), "/a/b");
  EXPECT_EQ(FilePath("/c.hdr").GetDirectory().Path(), "/");
  EXPECT_TRUE(FilePath().IsEmpty());
  // \xC3\xA9 is one two-byte UTF-8 character, so the length is 4 characters, not 5 bytes.
  EXPECT_EQ(FilePath("/a/\xC3\xA9").GetString().GetLength(), 4);
}

// Windows paths as people type them and as the system gives them: drive
// roots keep their separator, a '\\' separates folders, a share is absolute.
// On other systems the same texts are names of relative paths.
TEST(FilePath, WindowsPathsSplitAtEitherSeparatorAndKeepTheirRoot) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
    bool absolute;
  };
#ifdef _WIN32
  const Case cases[] = {
      {"C:/sets/sky.ibl", "C:/sets", "sky.ibl", true},
      {"C:/sky.ibl", "C:/", "sky.ibl", true},
      {"C:\\sets\\sky.ibl", "C:\\sets", "sky.ibl", true},
      {"C:\\sky.ibl", "C:\\", "sky.ibl", true},
      {"//server/share/sky.ibl", "//server/share", "sky.ibl", true},
      {"/sets/sky.ibl", "/sets", "sky.ibl", false},  // at the root of the current drive
      {"C:sky.ibl", "", "C:sky.ibl", false},         // relative to drive C's current folder
      {"sets\\sky.ibl", "sets", "sky.ibl", false},
  };
#else
  // Off Windows a backslash is an ordinary character, so "C:\\sets\\sky.ibl" is one file name with
  // no folder. A leading "//" is still absolute.
  const Case cases[] = {
      {"C:/sets/sky.ibl", "C:/sets", "sky.ibl", false},
      {"C:/sky.ibl", "C:", "sky.ibl", false},
      {"C:\\sets\\sky.ibl", "", "C:\\sets\\sky.ibl", false},
      {"//server/share/sky.ibl", "//server/share", "sky.ibl", true},
  };
#endif
  for (const Case& c : cases) {
    const FilePath path(c.path);
    EXPECT_EQ(path.GetDirectory().Path(), c.folder) << c.path;
    EXPECT_EQ(path.GetFileName().Path(), c.name) << c.path;
    // A path counts as absolute when AbsolutePath gives it back unchanged.
    EXPECT_EQ(AbsolutePath(path).Path() == c.path, c.absolute) << c.path;
  }
}

// A folder as a person types it, made absolute where the system would look:
// "." and ".." stay as typed, since only the file system knows where
// "link/.." leads.
TEST(FilePath, AbsolutePathStartsWhereTheSystemWould) {
  // Relative cases expect this folder, followed by "/", in front of the typed text.
  const std::string current = host::os::CurrentFolder();
  ASSERT_FALSE(current.empty());
  struct Case {
    std::string typed, absolute;
  };
#ifdef _WIN32
  // The current folder's drive, and another drive whose current folder the
  // system keeps in the variable "=Q:" (or its root when it keeps none).
  ASSERT_GE(current.size(), 3u);
  ASSERT_EQ(current[1], ':');
  const std::string drive = current.substr(0, 2);
  // Q serves as the other drive, or R when the current drive is already Q.
  const char other = current[0] == 'Q' || current[0] == 'q' ? 'R' : 'Q';
  const std::string otherDrive = std::string(1, other) + ":";
  const std::wstring otherVariable = L"=" + std::wstring(1, other) + L":";
  // Points the other drive's current folder at \shots, so "Q:sets" (or "R:sets") must resolve
  // under it. The variable is removed at the end of the test.
  ASSERT_TRUE(::SetEnvironmentVariableW(otherVariable.c_str(),
                                        (std::wstring(1, other) + L":\\shots").c_str()));
  // Plain relative text gets the current folder in front, and "X:sets" gets drive X's current
  // folder. A leading slash or backslash starts at the current drive's root. Drive and share paths
  // that are already absolute come back unchanged, separators included.
  const Case cases[] = {
      {"sets", current + "/sets"},
      {"sets\\..\\x", current + "/sets\\..\\x"},
      {drive + "sets", current + "/sets"},
      {drive + "./sets/../x", current + "/./sets/../x"},
      {drive, current},
      {otherDrive + "sets", otherDrive + "/shots/sets"},
      {"\\sets", drive + "/sets"},
      {"/sets/../x", drive + "/sets/../x"},
      {"C:/sets", "C:/sets"},
      {"c:\\sets", "c:\\sets"},
      {"//server/share/sets", "//server/share/sets"},
      {"\\\\server\\share", "\\\\server\\share"},
  };
#else
  const Case cases[] = {
      {"sets", current + "/sets"},       {"./sets/../x", current + "/./sets/../x"},
      {"link/..", current + "/link/.."}, {"C:sets", current + "/C:sets"},
      {"\\sets", current + "/\\sets"},   {"/sets/../x", "/sets/../x"},
  };
#endif
  for (const Case& c : cases)
    EXPECT_EQ(AbsolutePath(FilePath(c.typed)).Path(), c.absolute) << c.typed;
  EXPECT_TRUE(AbsolutePath(FilePath()).IsEmpty());
#ifdef _WIN32
  ::SetEnvironmentVariableW(otherVariable.c_str(), nullptr);
  EXPECT_EQ(AbsolutePath(FilePath(otherDrive + "sets")).Path(), otherDrive + "/sets")
      << "a drive without a current folder of its own starts at its root";
#endif
}

class Files : public HostTest {};

// With true, FileExists asks for a folder, and otherwise for a file, so each existing path passes
// only one of the two checks. An empty path passes neither.
TEST_F(Files, ExistsTellsFilesFromFolders) {
  std::string file = scratch_.Write("set/a.ibl", "x");
  EXPECT_TRUE(FileExists(file));
  EXPECT_FALSE(FileExists(file, true));
  EXPECT_TRUE(FileExists(scratch_.str() + "/set", true));
  EXPECT_FALSE(FileExists(scratch_.str() + "/set"));
  EXPECT_FALSE(FileExists(scratch_.str() + "/none"));
  EXPECT_FALSE(FileExists(FilePath()));
}

TEST_F(Files, ReadsUpToTheCountAndAnswersWhatWasRead) {
  std::string path = scratch_.Write("f.bin", "0123456789");
  BaseFile* f = BaseFile::Alloc();
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(f->Open(path, kFileRead, kFileDialogIgnore, kByteOrderIntel, 0x43344443, 0x43344431));
  char buf[32] = {};
  // ReadBytes answers how many bytes it copied: 4 of 10, then the remaining 6 although 32 were
  // asked, then 0 at the end.
  EXPECT_EQ(f->ReadBytes(buf, 4), 4);
  EXPECT_EQ(std::string(buf, 4), "0123");
  EXPECT_EQ(f->ReadBytes(buf, 32), 6);
  EXPECT_EQ(f->ReadBytes(buf, 32), 0);
  f->Close();
  EXPECT_EQ(f->ReadBytes(buf, 4), 0) << "a closed file reads nothing";
  // What does not open says what the path is, or the system's reason. A
  // pipe under a set file's name must neither be read nor make the reader
  // wait (Windows has no pipes in folders: its NUL device stands in).
  struct Refused {
    std::string path;
    std::string why;
  };
  // On Windows the table has no missing-file row. A missing file is checked after the loop on
  // every system, and only for a non-empty reason.
  const Refused refused[] = {
      {scratch_.str(), "it is a folder, not a file"},
#ifdef _WIN32
      {scratch_.MakePipe("pipe.ibl"), "it is a device, not a file"},
#else
      {scratch_.str() + "/missing", "No such file or directory"},
      {scratch_.MakePipe("pipe.ibl"), "it is a named pipe (FIFO), not a file"},
      {"/dev/zero", "it is a device, not a file"},
#endif
  };
  for (const Refused& r : refused) {
    // Open is called again on the same BaseFile. Each failure sets FailureReason anew, and the
    // successful open below leaves it empty.
    EXPECT_FALSE(f->Open(r.path)) << r.path;
    EXPECT_EQ(f->FailureReason().ToUtf8(), r.why) << r.path;
  }
  EXPECT_FALSE(f->Open(scratch_.str() + "/missing"));
  EXPECT_NE(f->FailureReason().GetLength(), 0) << "the system's reason, in its words";
  ASSERT_TRUE(f->Open(path));
  EXPECT_EQ(f->FailureReason().GetLength(), 0) << "an open file has no reason";
  BaseFile::Free(f);
  // Free sets the caller's pointer to null.
  EXPECT_EQ(f, nullptr);
  EXPECT_EQ(host::Live(host::Resource::File), 0);
}

TEST_F(Files, AllocationCanBeMadeToFail) {
  // As the results below show, the first Alloc succeeds, the second fails and the third succeeds
  // again.
  host::FailNext(host::Resource::File, 1, 1);
  BaseFile* first = BaseFile::Alloc();
  BaseFile* second = BaseFile::Alloc();
  BaseFile* third = BaseFile::Alloc();
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_NE(third, nullptr);
  // Two live files, since the failed Alloc made none.
  EXPECT_EQ(host::Live(host::Resource::File), 2);
  BaseFile::Free(first);
  BaseFile::Free(third);
  EXPECT_EQ(host::Live(host::Resource::File), 0);
}

TEST_F(Files, BrowserWalksOneFolderInNameOrder) {
  scratch_.Write("c/b.ibl", "");
  scratch_.Write("B.txt", "");
  scratch_.MakeDir("a");
  scratch_.Write("a/deep/x.ibl", "");
  FolderBrowser browser;
  browser.Init(scratch_.str());
  std::vector<std::pair<std::string, bool>> seen;
  while (browser.GetNext()) seen.emplace_back(browser.GetFilename().Path(), browser.IsDir());
  // Only the top folder's own entries, with "B" before "a", so names sort by byte value and not
  // without case. The browser does not enter "a/deep".
  std::vector<std::pair<std::string, bool>> expected = {{"B.txt", false}, {"a", true}, {"c", true}};
  EXPECT_EQ(seen, expected);

  // A missing folder and an empty path both give no entries.
  FolderBrowser missing;
  missing.Init(scratch_.str() + "/nothing");
  EXPECT_FALSE(missing.GetNext());
  FolderBrowser empty;
  empty.Init(FilePath());
  EXPECT_FALSE(empty.GetNext());
}

}  // namespace

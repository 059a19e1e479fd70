// The library check in-process: everything it takes from the host goes back,
// on every path, and a failure to get what it needs is an error, not silence.
#include "check.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "check_set.h"
#include "host_fixture.h"
#include "runtime/host_control.h"

namespace {

using host::Resource;

class Check : public testing_support::HostTest {
 protected:
  // A collection of two sets: lights, a card whose scene file exists, and a
  // missing image, so every kind of look is taken.
  std::string Collection() {
    scratch_.Write("lib/a/a.ibl",
                   "Name = A\nBGfile = gone.jpg\n[Light1]\nLIGHTname = Sun\nLIGHTmulti = 2\n"
                   "[Lightsmith1]\nLSmulti = 1\nLSobjectfile = card.obj\n");
    scratch_.Write("lib/a/card.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    scratch_.Write("lib/b/b.ibl", "Name = B\n[Light1]\nLIGHTname = Key\nLIGHTmulti = 1\n");
    return scratch_.str() + "/lib";
  }
  static std::vector<int64_t> LiveObjects() {
    std::vector<int64_t> live;
    for (int k = 0; k < static_cast<int>(Resource::Count); ++k)
      live.push_back(host::Live(static_cast<Resource>(k)));
    return live;
  }
};

TEST_F(Check, EveryPathGivesBackWhatItTook) {
  const std::string library = Collection();
  const std::vector<int64_t> before = LiveObjects();
  check::CheckResult clean;
  ASSERT_TRUE(check::CheckPath(library, &clean));
  ASSERT_EQ(clean.sets.size(), 2u);
  EXPECT_EQ(clean.sets[0].findings.size(), 1u) << check::TextReport(clean);
  EXPECT_EQ(LiveObjects(), before);

  // Each allocation of each kind failing in turn.
  for (Resource kind : {Resource::Memory, Resource::File, Resource::Browser, Resource::Folder,
                        Resource::Document, Resource::Object}) {
    for (int after = 0; after < 40; ++after) {
      SCOPED_TRACE(testing::Message() << host::ResourceName(kind) << " failing after " << after);
      host::FailNext(kind, 1, after);
      check::CheckResult result;
      check::CheckPath(library, &result);
      const bool failed = host::PendingFaults(kind) == 0;
      host::ClearFaults();
      EXPECT_EQ(LiveObjects(), before);
      if (!failed) break;
    }
  }
}

// A thread checks set after set: nothing of a set it read before may show
// in the next one's findings. On one thread every set goes the same way.
TEST_F(Check, ASetIsCheckedAsIfReadAlone) {
  host::Shutdown();
  host::Options oneThread;
  oneThread.threads = 1;
  oneThread.ioThreads = 1;
  StartHost(oneThread);
  scratch_.Write(
      "lib/a/a.ibl",
      "Name = Full\nAuthor = Someone\nICOfile = a.jpg\nEVfile = a.hdr\nEVmulti = 1\n"
      "EVgamma = 2.2\nSUNcolor = 255,255,255\n[Light1]\nLIGHTname = Key\nLIGHTmulti = 2\n"
      "[Lightsmith1]\nLSmulti = 1\nLSfile = card.hdr\n");
  scratch_.Write("lib/b/b.ibl", "Comment = next to nothing\n");
  const std::string library = scratch_.str() + "/lib";
  check::CheckResult together, alone;
  ASSERT_TRUE(check::CheckPath(library, &together));
  ASSERT_TRUE(check::CheckPath(library + "/b/b.ibl", &alone));
  ASSERT_EQ(together.sets.size(), 2u);
  ASSERT_EQ(alone.sets.size(), 1u);
  const auto problems = [](const check::CheckedSet& set) {
    std::vector<std::string> out;
    for (const check::Finding& f : set.findings) out.push_back(f.key + ": " + f.problem);
    return out;
  };
  EXPECT_EQ(together.sets[1].name, "");
  EXPECT_EQ(problems(together.sets[1]), problems(alone.sets[0]));
  EXPECT_EQ(problems(alone.sets[0]),
            std::vector<std::string>{"Name: is missing, so the set shows without a name"});
}

TEST_F(Check, WhatTheHostCannotGiveIsAnError) {
  const std::string library = Collection();
  host::FailNext(Resource::Browser, 1);
  check::CheckResult noBrowser;
  EXPECT_FALSE(check::CheckPath(library, &noBrowser));
  EXPECT_EQ(noBrowser.error, "the host could not walk " + library);

  // The first block after the walk is the list of records.
  host::FailNext(Resource::Memory, 1);
  check::CheckResult noMemory;
  EXPECT_FALSE(check::CheckPath(library + "/a/a.ibl", &noMemory));
  EXPECT_EQ(noMemory.error, "not enough memory to read the sets of " + library + "/a/a.ibl");
}

TEST_F(Check, AFolderThatCannotBeReadIsAFinding) {
  // Folders that cannot be read, as a user meets them without the right to
  // read: the check's own look at the collection, then the plug-in's walk
  // of it, then each set folder in turn.
  const std::string library = Collection();
  host::FailNext(Resource::Folder, 1, 3);  // set folder b
  check::CheckResult result;
  ASSERT_TRUE(check::CheckPath(library, &result));
  ASSERT_EQ(result.sets.size(), 2u);
  EXPECT_EQ(result.sets[1].file, library + "/b");
  EXPECT_EQ(check::TextReport(result),
            "a: BGfile: \"gone.jpg\" is missing (line 2)\n"
            "b: folder: cannot be read, so the plug-in leaves out any set in it\n");
  EXPECT_FALSE(result.Clean());

  host::FailNext(Resource::Folder, 1);  // the collection itself
  check::CheckResult collection;
  EXPECT_FALSE(check::CheckPath(library, &collection));
  EXPECT_EQ(collection.error, library + " cannot be read");
}

TEST_F(Check, ASetFileThatIsNoFileIsReportedNotWaitedOn) {
  // A pipe named like a set file would make a plain read wait for a writer
  // that never comes.
  const std::string library = Collection();
  ASSERT_EQ(::mkfifo((library + "/b/pipe.ibl").c_str(), 0644), 0);
  ASSERT_EQ(::remove((library + "/b/b.ibl").c_str()), 0);
  check::CheckResult result;
  ASSERT_TRUE(check::CheckPath(library, &result));
  ASSERT_EQ(result.sets.size(), 2u);
  EXPECT_EQ(check::TextReport(result),
            "a: BGfile: \"gone.jpg\" is missing (line 2)\n"
            "b: file: the set file cannot be read\n"
            "b: Name: is missing, so the set shows without a name\n");
}

// The text report keeps each finding on one line and sends nothing raw to
// the terminal: control characters and bytes outside UTF-8 in a folder's or
// a set's name are written escaped; UTF-8 text stays as it is.
TEST_F(Check, TheTextReportWritesControlCharactersEscaped) {
  check::CheckResult result;
  check::CheckedSet set;
  set.label = "two\nlines\x1B[2J";
  set.findings.push_back(
      {"Name", "\"Z\xC3\xBCrich\x9B\xC2\x9B\tbell\x07\" is also the name of x", 3, {}});
  result.sets.push_back(set);
  EXPECT_EQ(check::TextReport(result),
            "two\\nlines\\x1B[2J: Name: \"Z\xC3\xBCrich\\x9B\\xC2\\x9B\\tbell\\x07\" is also the "
            "name of x (line 3)\n");
  EXPECT_NE(check::JsonReport(result).find("\"set\": \"two\\nlines\\u001b[2J\""), std::string::npos)
      << check::JsonReport(result);
}

// A second set file in a set's folder, a key line that opens a light section,
// and an empty collection beside others: each is a finding of its own.
TEST_F(Check, WhatTheReaderTakesUnlikeItsAuthorIsNamed) {
  scratch_.Write("lib/c/Dune/dune.ibl",
                 "Name = Dune\nComment = see [Light2]\nLIGHTname = Kept from the comment\n");
  scratch_.Write("lib/c/Dune/old.ibl", "Name = Old dune\n");
  scratch_.MakeDir("lib/empty/Notes");
  check::CheckResult result;
  ASSERT_TRUE(check::CheckPath(scratch_.str() + "/lib", &result));
  EXPECT_EQ(
      check::TextReport(result),
      "c/Dune: Comment: this line counts as a light section: its value holds [Light (line 2)\n"
      "c/Dune: [Light2]: numbered 2, but the file has 1 light section(s): its keys are "
      "dropped (line 2)\n"
      "c/Dune: [Light1]: no section is numbered 1: light 1 stays empty (no name, black, "
      "brightness 0)\n"
      "c/Dune: file: \"old.ibl\" is another set file in the set's folder: the plug-in reads "
      "only \"dune.ibl\", the first the folder lists\n"
      "empty: folder: is a collection without a set: no .ibl file in its folders, so the "
      "plug-in shows no set from it\n");
  EXPECT_EQ(result.collectionCount, 1);
}

// A set file beyond 4 GiB (sparse, so it takes no room): its size is told
// whole, and the check looks at its start only instead of reading it all.
TEST_F(Check, ASetFileOfGigabytesIsToldByItsWholeSize) {
  const std::string file = scratch_.Write("lib/g/g.ibl", "Name = Giant\n");
  const int fd = ::open(file.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, (int64_t{1} << 32) + 25042), 0);
  ::close(fd);
  check::CheckResult result;
  ASSERT_TRUE(check::CheckPath(scratch_.str() + "/lib", &result));
  EXPECT_NE(check::TextReport(result).find(
                "g: file: the file is 4,294,992,338 bytes and only the first 25,000 are read: "
                "everything from line 2 on is cut"),
            std::string::npos)
      << check::TextReport(result);
}

}  // namespace

namespace {

// A UTF-8 byte-order mark is skipped as the reader skips it: the first line's
// key is known, and a plain file with a mark is no UTF-8 finding.
TEST_F(Check, AByteOrderMarkIsNoPartOfTheFirstKey) {
  scratch_.Write("lib/m/m.ibl", "\xEF\xBB\xBFName = Marked\nAuthor = Someone\n");
  check::CheckResult result;
  ASSERT_TRUE(check::CheckPath(scratch_.str() + "/lib", &result));
  ASSERT_EQ(result.sets.size(), 1u);
  EXPECT_TRUE(result.sets[0].findings.empty()) << check::TextReport(result);
}

// Text saved with two bytes per character (the second a zero byte) reads as
// its plain form; the lines cut off past the bytes read are numbered as in
// that form too, a CR, zero, LF ending one line.
TEST_F(Check, CutLinesOfTwoByteTextAreNumberedAsTheReaderNumbersThem) {
  auto twoByte = [](const std::string& line) {
    std::string wide;
    for (char c : line + "\r\n") wide += std::string{c, '\0'};
    return wide;
  };
  // Lines of 50 characters, 100 bytes each: 250 of them are read.
  std::string text = twoByte("Name = Wide" + std::string(37, ' '));
  for (int line = 2; line <= 300; ++line) text += twoByte("; " + std::string(46, 'x'));
  ASSERT_EQ(text.size(), 30000u);
  scratch_.Write("lib/w/w.ibl", text);
  check::CheckResult result;
  ASSERT_TRUE(check::CheckPath(scratch_.str() + "/lib", &result));
  EXPECT_EQ(check::TextReport(result),
            "w: file: the file is 30,000 bytes and only the first 25,000 are read: lines 251 to "
            "300 are cut (they hold no keys) (line 251)\n");
}

}  // namespace

#include <fstream>
#include <sstream>

#include "set_spellings.h"
#include "sets/set_keys.h"
#include "test_paths.h"

namespace {

// An empty or cut thumbnail, and a JPEG whatever its name, are reported
// without loading the image library.
TEST_F(Check, ThumbnailsTooShortForAnImageOrBrokenJpegsNeedNoCodecLibrary) {
  ASSERT_FALSE(host::ImageLibraryLoaded()) << "the test needs a process of its own";
  struct Case {
    std::string file, bytes, problem;
  };
  const std::string brokenJpeg = std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11) + "cut here";
  const Case cases[] = {
      {"thumb.jpg", "", "\"thumb.jpg\" is not an image"},
      {"thumb.png", "", "\"thumb.png\" is not an image"},
      {"thumb.jpg", "abc", "\"thumb.jpg\" is not an image"},
      {"thumb.hdr", "#?RAD", "\"thumb.hdr\" is not a readable image (its header cannot be read)"},
      {"thumb.jpg", brokenJpeg,
       "\"thumb.jpg\" is not a readable image (its header cannot be read)"},
      {"thumb.png", brokenJpeg,
       "\"thumb.png\" is not a readable image (its header cannot be read)"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string set = "lib/s" + std::to_string(i) + "/";
    scratch_.Write(set + "s.ibl",
                   "Name = S" + std::to_string(i) + "\nICOfile = " + cases[i].file + "\n");
    scratch_.Write(set + cases[i].file, cases[i].bytes);
  }
  check::CheckResult result;
  ASSERT_TRUE(check::CheckPath(scratch_.str() + "/lib", &result));
  ASSERT_EQ(result.sets.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].problem);
    ASSERT_EQ(result.sets[i].findings.size(), 1u) << check::TextReport(result);
    EXPECT_EQ(result.sets[i].findings[0].key, "ICOfile");
    EXPECT_EQ(result.sets[i].findings[0].problem, cases[i].problem);
  }
  EXPECT_FALSE(host::ImageLibraryLoaded());
}

// The walk's listing of a set's folder answers "missing" only where no file
// system could find the name among its entries; the rest is looked up.
TEST(SurelyAbsent, OnlyANameNoFileSystemCouldFindIsMissingWithoutALook) {
  const std::vector<ListedName> listed = {{"set.ibl", false}, {"thumb.jpg", false}, {"maps", true}};
  struct Case {
    std::string name;
    bool absent;
  };
  const Case cases[] = {
      {"gone.jpg", true},
      {"thumb.jpg", false},
      {"maps", false},
      {"THUMB.JPG", false},
      {"Thumb.jpg", false},
      {"maps/env.hdr", false},
      {"..\\thumb.jpg", false},
      {"/abs/gone.jpg", false},
      {"gone.jpg.", false},
      {"gone.jpg ", false},
      {"GONE~1.JPG", false},
      {"gone.jpg:x", false},
      {"caf\xC3\xA9.jpg", false},
      {"", false},
      {".", false},
      {"..", false},
      {"tab\t.jpg", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SurelyAbsent(listed, c.name), c.absent) << "\"" << c.name << "\"";
  // A folder holding a name that is not ASCII may hold it in a form that
  // matches an ASCII name (the Kelvin sign folds to k): nothing is sure there.
  EXPECT_FALSE(SurelyAbsent({{"set.ibl", false}, {"\xE2\x84\xAA.jpg", false}}, "k.jpg"));
  EXPECT_TRUE(SurelyAbsent({}, "gone.jpg"));
}

// What a set names is found, or not, as the file system finds it, whether the
// name comes from a collection's walk or from a set checked on its own.
TEST_F(Check, NamedFilesAreFoundAsTheFileSystemFindsThem) {
  scratch_.Write("lib/s/s.ibl",
                 "Name = S\nICOfile = gone.jpg\nPREVIEWfile = Thumb.JPG\nBGfile = maps\n"
                 "EVfile = maps/env.hdr\nREFfile = link.hdr\n"
                 "[Lightsmith1]\nLSmulti = 1\nLSfile = thumb.jpg\nLSmaskfile = link.png\n"
                 "LSobjectfile = gone.obj\n");
  scratch_.Write("lib/s/thumb.jpg", "");
  scratch_.Write("lib/s/maps/env.hdr", "");
  ASSERT_EQ(::symlink("nowhere.hdr", (scratch_.str() + "/lib/s/link.hdr").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere.png", (scratch_.str() + "/lib/s/link.png").c_str()), 0);
  // Listed names that lead nowhere are missing, whether the file system is
  // asked first (link.hdr) or the image's header read is (link.png).
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"ICOfile", "\"gone.jpg\" is missing"},
      {"PREVIEWfile", "\"Thumb.JPG\" is missing"},  // this file system tells letter case
      {"BGfile", "\"maps\" is a folder, not a file"},
      {"EVfile", "\"maps/env.hdr\" is not an image"},
      {"REFfile", "\"link.hdr\" is missing"},
      {"[Lightsmith1] LSfile", "\"thumb.jpg\" is not an image"},
      {"[Lightsmith1] LSmaskfile", "\"link.png\" is missing"},
      {"[Lightsmith1] LSobjectfile", "\"gone.obj\" is missing"},
  };
  for (const std::string& path : {scratch_.str() + "/lib", scratch_.str() + "/lib/s/s.ibl"}) {
    SCOPED_TRACE(path);
    check::CheckResult result;
    ASSERT_TRUE(check::CheckPath(path, &result));
    ASSERT_EQ(result.sets.size(), 1u);
    std::vector<std::pair<std::string, std::string>> found;
    for (const check::Finding& f : result.sets[0].findings)
      if (f.key != "Name" && f.key.find("multi") == std::string::npos &&
          f.key.find("gamma") == std::string::npos)
        found.emplace_back(f.key, f.problem);
    EXPECT_EQ(found, expected) << check::TextReport(result);
  }
}

// A bracketed line the loader does not take for a header is reported when it
// comes close to a known one, with what the keys below it become; a note for
// people is not.
TEST_F(Check, AMisspeltHeaderIsNamedWithTheNearestKnownOne) {
  struct Case {
    const char* header;
    const char* report;  // empty: no finding
  } const cases[] = {
      {"[Ligth2]",
       "s: [Ligth2]: is no section header the loader knows (nearest known header: [Light2]), so "
       "the keys below it stay with [Light1] (line 4)\n"},
      {"[light2]",
       "s: [light2]: is no section header the loader knows (nearest known header: [Light2]), so "
       "the keys below it stay with [Light1] (line 4)\n"},
      {"[Sn]",
       "s: [Sn]: is no section header the loader knows (nearest known header: [Sun]), so the "
       "keys below it stay with [Light1] (line 4)\n"},
      {"[Lamp2]",
       "s: [Lamp2]: is no section header the loader knows (nearest known header: [Light2]), so "
       "the keys below it stay with [Light1] (line 4)\n"},
      {"[Lightsmth1]",
       "s: [Lightsmth1]: is no header the loader knows as written (nearest known header: "
       "[Lightsmith1]); it reads as a light section numbered 0, but the file has 2 light "
       "section(s): its keys are dropped (line 4)\n"
       "s: [Light2]: no section is numbered 2: light 2 stays empty (no name, black, brightness "
       "0)\n"},
      {"[Enviroment]",
       "s: [Enviroment]: is no section header the loader knows (nearest known header: "
       "[Environment]), so the keys below it stay with [Light1] (line 4)\n"},
      {"[sun]", ""},
      {"[Notes]", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    const std::string file =
        scratch_.Write("s.ibl", "Name = S\n[Light1]\nLIGHTmulti = 1\n" + std::string(c.header) +
                                    "\nLIGHTu = 0.5\n");
    check::CheckResult result;
    ASSERT_TRUE(check::CheckPath(file, &result));
    std::string report = check::TextReport(result);
    // The file's own path is the set's label.
    for (size_t at; (at = report.find(file)) != std::string::npos;)
      report.replace(at, file.size(), "s");
    EXPECT_EQ(report, c.report);
  }
}

// The keys of docs/sets.md's key tables (those headed "| key |"), by their
// lower-case name, as the docs write them.
std::map<std::string, std::string> KeysOfTheDocs(const std::string& docs) {
  std::map<std::string, std::string> keys;
  std::istringstream lines(docs);
  bool keyTable = false;
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("|")) {
      keyTable = false;
      continue;
    }
    if (line.starts_with("| key |")) keyTable = true;
    if (!keyTable) continue;
    const std::string first = line.substr(1, line.find('|', 1) - 1);
    for (size_t open = first.find('`'); open != std::string::npos;) {
      const size_t close = first.find('`', open + 1);
      if (close == std::string::npos) break;
      const std::string spelling = first.substr(open + 1, close - open - 1);
      std::string lower = spelling;
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      keys[lower] = spelling;
      open = first.find('`', close + 1);
    }
  }
  return keys;
}

// What the reader takes silently from text its author most likely did not
// mean: a key given twice, text in two encodings or in UTF-16, a number too
// small for one. Each is a finding on its line; text that reads as written
// is none.
TEST_F(Check, WhatTheReaderTakesSilentlyIsAFindingWithItsLine) {
  // Little-endian, with its byte-order mark or without.
  const auto utf16 = [](const std::u16string& text, bool mark = true) {
    std::string bytes = mark ? "\xFF\xFE" : "";
    for (const char16_t u : text)
      bytes += std::string{static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
    return bytes;
  };
  struct Case {
    const char* what;
    std::string text;
    const char* report;  // empty: no finding
  } const cases[] = {
      {"a key given twice", "Name = S\nSUNmulti = 0.39\nSUNcolor = 255,255,255\nsunmulti = 50\n",
       "s: SUNmulti: given twice: the loader takes this value, not the one on line 2 (line 4)\n"},
      {"a light's key given twice",
       "Name = S\n[Light1]\nLIGHTmulti = 1\nLIGHTu = 0.5\nLIGHTmulti = 2\n",
       "s: [Light1] LIGHTmulti: given twice: the loader takes this value, not the one on line 3 "
       "(line 5)\n"},
      {"a section numbered twice, each key once in it",
       "Name = S\n[Light1]\nLIGHTmulti = 1\n[Light1]\nLIGHTmulti = 2\n",
       "s: [Light1]: a second section numbered 1: its keys overwrite the first one's (line 4)\n"
       "s: [Light2]: no section is numbered 2: light 2 stays empty (no name, black, brightness "
       "0)\n"},
      {"UTF-8 beside Latin-1", "Name = Z\xC3\xBCrich\nAuthor = M\xFCller\n",
       "s: file: the text mixes UTF-8 and Latin-1 (line 2), so the loader reads all of it as "
       "Latin-1: line 1 reads as \"Name = Z\xC3\x83\xC2\xBCrich\" (line 1)\n"},
      {"Latin-1 alone", "Name = Z\xFCrich\n", ""},
      {"UTF-16 beyond Latin-1", utf16(u"Name = W\r\nLocation = \u0141\u00F3d\u017A\r\n"),
       "s: \xC3\xBF\xC3\xBEName: unknown key, skipped (nearest known key: Name) (line 1)\n"
       "s: file: the text is UTF-16, and the loader reads only its characters of Latin-1 right: "
       "line 2 is \"Location = \xC5\x81\xC3\xB3"
       "d\xC5\xBA\" and reads as \"Location = A\\x01\xC3\xB3"
       "dz\\x01\" (line 2)\n"
       "s: Name: is missing, so the set shows without a name\n"},
      {"UTF-16 within Latin-1", utf16(u"Name = Z\u00FCrich\r\n", false), ""},
      {"a number too small", "Name = S\nEVmulti = 1e-400\nREFmulti = 0.0e-400\n",
       "s: EVmulti: 1e-400 is too small for a number; it reads as 0 (line 2)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = scratch_.Write("s.ibl", c.text);
    check::CheckResult result;
    ASSERT_TRUE(check::CheckPath(file, &result));
    std::string report = check::TextReport(result);
    for (size_t at; (at = report.find(file)) != std::string::npos;)
      report.replace(at, file.size(), "s");
    EXPECT_EQ(report, c.report);
  }
}

// The suggestions are spelt as docs/sets.md writes each key.
TEST(CheckSpellings, EveryKeyIsSpeltAsTheDocsWriteIt) {
  std::ifstream docs(std::string(DOCS) + "/sets.md");
  std::stringstream text;
  text << docs.rdbuf();
  ASSERT_FALSE(text.str().empty());
  const std::map<std::string, std::string> documented = KeysOfTheDocs(text.str());
  std::set<std::string> known;
  for (const SetKey& key : SetFileKeys()) {
    const std::string_view spelling = check::DocumentedKey(key.name);
    SCOPED_TRACE(std::string(spelling));
    known.insert(std::string(key.name));
    const auto inDocs = documented.find(std::string(key.name));
    ASSERT_NE(inDocs, documented.end()) << "a key no key table of docs/sets.md lists";
    EXPECT_EQ(spelling, inDocs->second) << "the check spells keys as the docs' tables";
    EXPECT_NE(spelling, key.name) << "a key the table spells in lower case only";
    EXPECT_EQ(HostString(std::string(spelling)).ToLower().ToUtf8(), key.name);
    EXPECT_NE(text.str().find("`" + std::string(spelling) + "`"), std::string::npos);
  }
  for (const auto& [name, spelling] : documented)
    EXPECT_TRUE(known.count(name)) << spelling << ": documented, but the reader does not know it";
  EXPECT_EQ(check::DocumentedKey("nosuchkey"), "nosuchkey");
  EXPECT_EQ(check::NearestKey("evmult"), "EVmulti");
}

}  // namespace

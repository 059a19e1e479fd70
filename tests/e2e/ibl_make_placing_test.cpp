// How ibl-make puts a finished set in place: a run killed between the
// renames that do it, two --force runs on one set at once, --force run again
// and again over a set edited by hand. Whatever happens, the collection
// holds each set whole, the loader never sees a hidden folder as a set, and
// no file of the user's is lost.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "run_host.h"
#include "test_images.h"
#include "test_paths.h"

namespace {

using testing_support::ReadFile;
using testing_support::RunCommand;
using testing_support::ScratchDir;
namespace fs = std::filesystem;

testing_support::HostRun Make(const std::string& args, const std::string& environment = "") {
  return RunCommand(environment + " timeout -s KILL 300 " + std::string(IBL_MAKE) + " " + args);
}

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code e;
  for (const auto& entry : fs::directory_iterator(folder, e))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool IsSetFile(const std::string& name) {
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".ibl") == 0;
}

// The set files the loader would find in each folder of `collection`,
// hidden folders included: folder/file.
std::vector<std::string> ListedSetFiles(const std::string& collection) {
  std::vector<std::string> found;
  for (const std::string& folder : Entries(collection))
    for (const std::string& file : Entries(collection + "/" + folder))
      if (IsSetFile(file)) found.push_back(folder + "/" + file);
  return found;
}

bool MadeByIblMake(const std::string& setFile) {
  return ReadFile(setFile).rfind("; Made by ibl-make", 0) == 0;
}

// A collection with the set of good_sky.exr, made by a first run.
struct OneSet {
  ScratchDir dir;
  std::string image = dir.str() + "/good_sky.exr";
  std::string collection = dir.str() + "/collection";
  std::string set = collection + "/Good Sky";
  std::string setFile = set + "/good_sky.ibl";

  bool MakeIt() {
    return testing_support::WriteGradient(image, 256, 128) &&
           Make(image + " --into " + collection).status == 0;
  }
  // The set file edited by hand: answers its new text.
  std::string Edit(const std::string& comment) {
    const std::string edited = ReadFile(setFile) + "Comment = \"" + comment + "\"\n";
    ScratchDir::Write(set, "good_sky.ibl", edited);
    return edited;
  }
};

// A run killed outright between the renames that put a set in place
// (widened to a certainty by the test-only stop): the loader never lists a
// hidden folder as a set, and the next run brings the set back whole,
// keeping the user's edit.
TEST(IblMakePlacing, ASetWhoseRunWasKilledBetweenItsRenamesComesBack) {
  struct Killed {
    const char* name;
    bool existing;     // a set edited by hand is there before the killed --force run
    const char* step;  // where the run is killed
    bool oldSetBack;   // the next run finds the old set, else the new one
  };
  const Killed cases[] = {
      {"a new set, killed once its folder is in place", false, "placed", false},
      {"--force over an edited set, killed with its set file set aside", true, "aside", true},
      {"--force over an edited set, killed once the folders are swapped", true, "placed", false},
  };
  for (const Killed& c : cases) {
    SCOPED_TRACE(c.name);
    OneSet s;
    ASSERT_TRUE(testing_support::WriteGradient(s.image, 256, 128));
    std::string edited;
    if (c.existing) {
      ASSERT_TRUE(s.MakeIt());
      edited = s.Edit("my edit");
    }
    auto r = Make(s.image + " --into " + s.collection + (c.existing ? " --force" : ""),
                  std::string("IBL_MAKE_TEST_KILL_AT=") + c.step);
    ASSERT_TRUE(r.status == -1 || r.status == 128 + SIGKILL) << "not killed: " << r.out;
    // The set is not listed twice, and the edit stays in its folder.
    for (const std::string& listed : ListedSetFiles(s.collection))
      EXPECT_NE(listed[0], '.') << listed;
    if (c.existing) {
      const std::vector<std::string> files = Entries(s.set);
      EXPECT_TRUE(std::any_of(files.begin(), files.end(), [&](const std::string& file) {
        return ReadFile(s.set + "/" + file) == edited;
      }));
    }

    r = Make(s.image + " --into " + s.collection);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("good_sky.exr: the set \"Good Sky\", left unfinished by a run that was "
                         "stopped, is finished"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("made 0, kept 1 of 1 sets"), std::string::npos) << r.out;
    EXPECT_EQ(Entries(s.collection), std::vector<std::string>{"Good Sky"});
    EXPECT_EQ(ListedSetFiles(s.collection), std::vector<std::string>{"Good Sky/good_sky.ibl"});
    for (const std::string& file : Entries(s.set)) EXPECT_NE(file[0], '.') << file;
    if (c.oldSetBack) {
      EXPECT_EQ(ReadFile(s.setFile), edited);
    } else {
      EXPECT_TRUE(MadeByIblMake(s.setFile));
      EXPECT_EQ(ReadFile(s.setFile).find("my edit"), std::string::npos);
      if (c.existing) {
        EXPECT_EQ(ReadFile(s.set + "/good_sky.ibl.before-ibl-make"), edited);
      }
    }
  }
}

// A folder of the set's name that holds no set file is no set: the set is
// made in it, and the user's files there stay. A file of that name is no
// folder to make it in: it stays as it is, with a line.
TEST(IblMakePlacing, AFolderWithoutASetFileIsNoSetAndTheSetIsMadeInIt) {
  OneSet s;
  ASSERT_TRUE(testing_support::WriteGradient(s.image, 256, 128));
  ScratchDir::Write(s.set, "notes.txt", "where I took it\n");
  auto r = Make(s.image + " --into " + s.collection);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("made 1 of 1 sets"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("the folder \"Good Sky\" held no set file: the set is made in it"),
            std::string::npos)
      << r.out;
  EXPECT_TRUE(MadeByIblMake(s.setFile));
  EXPECT_EQ(ReadFile(s.set + "/notes.txt"), "where I took it\n");
  EXPECT_EQ(Entries(s.collection), std::vector<std::string>{"Good Sky"});

  ScratchDir other;
  const std::string file = ScratchDir::Write(other.str(), "Good Sky", "my notes\n");
  for (const char* force : {"", " --force"}) {
    SCOPED_TRACE(force);
    r = Make(s.image + " --into " + other.str() + force);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("good_sky.exr: \"Good Sky\" in " + other.str() +
                         " is not a folder: the set cannot be made there"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(ReadFile(file), "my notes\n");
    EXPECT_EQ(Entries(other.str()), std::vector<std::string>{"Good Sky"});
  }
}

// Two --force runs on one set: the first held after swapping the folders
// while the second runs whole. Each says it made the set, and the set in
// place is whole.
TEST(IblMakePlacing, TwoForceRunsOnOneSetBothSucceedAndLeaveOneWholeSet) {
  OneSet s;
  ASSERT_TRUE(s.MakeIt());
  const std::string force = s.image + " --into " + s.collection + " --force";
  FILE* first = popen(("IBL_MAKE_TEST_PAUSE_AT=placed:3000 timeout -s KILL 300 " +
                       std::string(IBL_MAKE) + " " + force + " 2>&1")
                          .c_str(),
                      "r");
  ASSERT_NE(first, nullptr);
  std::string firstOut;
  char line[4096];
  while (firstOut.find("test pause at placed") == std::string::npos &&
         std::fgets(line, sizeof line, first))
    firstOut += line;
  ASSERT_NE(firstOut.find("test pause at placed"), std::string::npos) << firstOut;

  const auto second = Make(force);
  while (std::fgets(line, sizeof line, first)) firstOut += line;
  const int firstStatus = pclose(first);
  EXPECT_TRUE(WIFEXITED(firstStatus) && WEXITSTATUS(firstStatus) == 0) << firstOut;
  EXPECT_EQ(second.status, 0) << second.out;
  EXPECT_NE(firstOut.find("made 1 of 1 sets"), std::string::npos) << firstOut;
  EXPECT_NE(second.out.find("made 1 of 1 sets"), std::string::npos) << second.out;
  EXPECT_EQ(Entries(s.collection), std::vector<std::string>{"Good Sky"});
  EXPECT_EQ(ListedSetFiles(s.collection), std::vector<std::string>{"Good Sky/good_sky.ibl"});
  EXPECT_TRUE(MadeByIblMake(s.setFile));
  for (const std::string& file : Entries(s.set)) EXPECT_NE(file[0], '.') << file;
}

// --force again and again over a set edited each time: every edit is kept,
// numbered, and a run over an unchanged set keeps them all as they are.
TEST(IblMakePlacing, ForceRunAgainKeepsEveryEarlierEditNumbered) {
  OneSet s;
  ASSERT_TRUE(s.MakeIt());
  const std::string force = s.image + " --into " + s.collection + " --force";
  const std::string backup = s.set + "/good_sky.ibl.before-ibl-make";
  const std::string first = s.Edit("first edit");
  auto r = Make(force);
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string second = s.Edit("second edit");
  r = Make(force);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("your set file good_sky.ibl in \"Good Sky\" is kept as "
                       "good_sky.ibl.before-ibl-make-2"),
            std::string::npos)
      << r.out;
  const std::string third = s.Edit("third edit");
  ASSERT_EQ(Make(force).status, 0);
  ASSERT_EQ(Make(force).status, 0);  // over its own set file: nothing more is kept

  EXPECT_EQ(ReadFile(backup), first);
  EXPECT_EQ(ReadFile(backup + "-2"), second);
  EXPECT_EQ(ReadFile(backup + "-3"), third);
  EXPECT_FALSE(fs::exists(backup + "-4"));
  EXPECT_TRUE(MadeByIblMake(s.setFile));
  EXPECT_EQ(ListedSetFiles(s.collection), std::vector<std::string>{"Good Sky/good_sky.ibl"});
}

}  // namespace

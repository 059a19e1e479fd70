#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "host_control.h"
#include "host_fixture.h"
#include "host_services.h"

namespace {

using testing_support::HostTest;
using testing_support::ReadFile;

class Prefs : public HostTest {
 protected:
  void Restart() {
    host::Options o;
    o.prefsFile = file_;
    StartHost(o);
  }
  std::string file_ = scratch_.str() + "/prefs.json";
  std::vector<std::string> Entries() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(scratch_.path())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(Prefs, NothingStoredAnswersNone) {
  Restart();
  EXPECT_EQ(ReadPluginPrefs(1025128), nullptr);
  EXPECT_FALSE(std::filesystem::exists(file_)) << "starting writes nothing";
}

TEST_F(Prefs, ReplaceAndMergeSurviveARestart) {
  Restart();
  ParamContainer full;
  full.SetInt(1206, 25);
  full.SetInt(1208, 2);
  full.SetFile(1250, FilePath("/sets/\xC3\xA9t\xC3\xA9"));
  full.SetString(1251, "Summer");
  full.SetDouble(1270, 1e308);
  full.SetBool(1232, true);
  full.SetVector(9, {0.1, 0.2, 0.3});
  ASSERT_TRUE(WritePluginPrefs(1025128, full, 0));

  ParamContainer part;
  part.SetInt(1207, 1);
  part.SetInt(1206, 30);
  ASSERT_TRUE(WritePluginPrefs(1025128, part, 1));
  Restart();
  const ParamContainer* stored = ReadPluginPrefs(1025128);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetInt(1206), 30);
  EXPECT_EQ(stored->GetInt(1207), 1);
  EXPECT_EQ(stored->GetInt(1208), 2) << "merging keeps keys it was not given";
  EXPECT_EQ(stored->GetFile(1250).Path(), "/sets/\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(stored->GetString(1251).ToUtf8(), "Summer");
  EXPECT_EQ(stored->GetDouble(1270), 1e308);
  EXPECT_TRUE(stored->GetBool(1232));
  EXPECT_EQ(stored->GetVector(9), (Vec3{0.1, 0.2, 0.3}));

  ParamContainer replacement;
  replacement.SetInt(1207, 0);
  ASSERT_TRUE(WritePluginPrefs(1025128, replacement, 0));
  Restart();
  stored = ReadPluginPrefs(1025128);
  ASSERT_NE(stored, nullptr);
  EXPECT_FALSE(stored->Has(1208)) << "replacing drops keys not given";
  EXPECT_EQ(Entries(), std::vector<std::string>{"prefs.json"}) << "no temporary file is left behind";
}

TEST_F(Prefs, AFailedWriteChangesNothing) {
  Restart();
  ParamContainer first;
  first.SetInt(1207, 2);
  ASSERT_TRUE(WritePluginPrefs(1025128, first, 0));
  std::string before = ReadFile(file_);
  host::FailNext(host::Kind::Prefs, 1);
  ParamContainer second;
  second.SetInt(1207, 5);
  EXPECT_FALSE(WritePluginPrefs(1025128, second, 0));
  EXPECT_EQ(ReadPluginPrefs(1025128)->GetInt(1207), 2);
  EXPECT_EQ(ReadFile(file_), before);
}

TEST_F(Prefs, AnUnwritableFolderFailsTheWriteCleanly) {
  file_ = scratch_.str() + "/no/such/folder/prefs.json";
  Restart();
  ParamContainer c;
  c.SetInt(1, 1);
  EXPECT_FALSE(WritePluginPrefs(7, c, 0));
  EXPECT_EQ(ReadPluginPrefs(7), nullptr);
}

TEST_F(Prefs, AnUnreadableFileIsKeptAsideAndReported) {
  const std::vector<std::string> broken = {
      "this is not json",
      R"({"plugins": {"1025128": {"1206": {"type": "int", "value": "many"}}}})",
      R"({"plugins": {"abc": {}}})",
      R"([1, 2, 3])",
  };
  for (const std::string& text : broken) {
    std::filesystem::remove_all(scratch_.path());
    std::filesystem::create_directories(scratch_.path());
    scratch_.Write("prefs.json", text);
    Restart();
    EXPECT_EQ(ReadPluginPrefs(1025128), nullptr) << text;
    std::vector<std::string> names = Entries();
    ASSERT_EQ(names.size(), 1u) << text;
    EXPECT_EQ(names[0].rfind("prefs.json.unreadable-", 0), 0u) << names[0];
    EXPECT_EQ(ReadFile(scratch_.str() + "/" + names[0]), text) << "kept byte for byte";
    ASSERT_EQ(host::ConsoleLog().size(), 1u);
    const std::string& line = host::ConsoleLog()[0];
    EXPECT_NE(line.find(file_), std::string::npos) << line;
    EXPECT_NE(line.find(names[0]), std::string::npos) << line;

    ParamContainer c;
    c.SetInt(1207, 1);
    EXPECT_TRUE(WritePluginPrefs(1025128, c, 0)) << "the host goes on with a fresh file";
    EXPECT_EQ(Entries().size(), 2u);
  }
}

// A pid that was a process a moment ago and is gone now.
std::string DeadPid() {
  pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return std::to_string(child);
}

TEST_F(Prefs, TemporaryFilesOfKilledWritesGoAtStart) {
  const std::string dead = DeadPid();
  const std::string alive = std::to_string(getpid());
  for (const char* name : {"prefs.json", "other.json.tmp-1"}) scratch_.Write(name, R"({"plugins": {}})");
  const std::vector<std::string> kept = {"prefs.json.tmp-" + alive, "prefs.json.tmp-12x", "prefs.json.tmp-",
                                         "prefs.json.tmp-" + dead + ".bak", "xprefs.json.tmp-" + dead};
  for (const std::string& name : kept) scratch_.Write(name, "{}");
  scratch_.Write("prefs.json.tmp-" + dead, "{\"half");
  scratch_.Write("prefs.json.tmp-99999999999999999999", "{}");  // no process can have this id

  Restart();
  std::vector<std::string> expected = kept;
  expected.push_back("prefs.json");
  expected.push_back("other.json.tmp-1");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Entries(), expected);
  EXPECT_TRUE(host::ConsoleLog().empty()) << "the file itself is fine";
}

}  // namespace

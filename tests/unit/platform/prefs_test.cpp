/*
 * Tests the host's store of plug-in preferences, kept as JSON in one file and reached through
 * WritePluginPrefs and ReadPluginPrefs. Each test points the host at a file in its scratch folder
 * and calls Restart to begin a fresh run that reads that file again. It then checks the stored
 * values, the exact console lines, and the folder's listing from Entries. The checks cover replace
 * and merge, injected write faults, broken or odd files, links, permissions and leftover temporary
 * files. Writes take a third argument: the tests show 0 replacing a plug-in's stored keys and 1
 * merging into them.
 */
#include <gtest/gtest.h>

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "host_fixture.h"
#include "host_services.h"
#include "runtime/host_control.h"

namespace {

using testing_support::HostTest;
using testing_support::ReadFile;

// Fixture whose runs all share file_; a test may change file_ before its first Restart to point
// the host somewhere else.
class Prefs : public HostTest {
 protected:
  // Starts the host again with file_ as the preferences file, so later reads come from disk rather
  // than from the last run's memory.
  void Restart() {
    host::Options o;
    o.prefsFile = file_;
    StartHost(o);
  }
  // scratch_ belongs to the HostTest base, so it is built before this member and can be used here.
  std::string file_ = scratch_.str() + "/prefs.json";
  // Lists only the top level of the scratch folder, sorted, so whole-vector comparisons catch any
  // temporary, renamed or stray entry.
  std::vector<std::string> Entries() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(scratch_.path()))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(Prefs, NothingStoredAnswersNone) {
  Restart();
  // With no file, a read answers nullptr rather than an empty container.
  EXPECT_EQ(ReadPluginPrefs(1025128), nullptr);
  EXPECT_FALSE(std::filesystem::exists(file_)) << "starting writes nothing";
}

TEST_F(Prefs, ReplaceAndMergeSurviveARestart) {
  Restart();
  // One key of each stored type, so every type's save and load is tested.
  ParamContainer full;
  full.SetInt(1206, 25);
  full.SetInt(1208, 2);
  // The path's bytes lie outside ASCII and must come back exactly.
  full.SetFile(1250, FilePath("/sets/\xC3\xA9t\xC3\xA9"));
  full.SetString(1251, "Summer");
  // A value near the top of the double range, so rounding in the text form would show.
  full.SetDouble(1270, 1e308);
  full.SetBool(1232, true);
  full.SetVector(9, {0.1, 0.2, 0.3});
  ASSERT_TRUE(WritePluginPrefs(1025128, full, 0));

  ParamContainer part;
  part.SetInt(1207, 1);
  part.SetInt(1206, 30);
  // Merge: 1206 goes from 25 to 30, 1207 is added, and 1208 stays at 2.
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
  // Replace: afterwards only 1207 is stored, so 1206, 1208 and the rest are gone.
  ASSERT_TRUE(WritePluginPrefs(1025128, replacement, 0));
  Restart();
  stored = ReadPluginPrefs(1025128);
  ASSERT_NE(stored, nullptr);
  EXPECT_FALSE(stored->Has(1208)) << "replacing drops keys not given";
  EXPECT_EQ(Entries(), std::vector<std::string>{"prefs.json"})
      << "no temporary file is left behind";
}

TEST_F(Prefs, AFailedWriteChangesNothing) {
  Restart();
  ParamContainer first;
  first.SetInt(1207, 2);
  ASSERT_TRUE(WritePluginPrefs(1025128, first, 0));
  std::string before = ReadFile(file_);
  // Only the next preferences write fails, so this save fails and the earlier one stays.
  host::FailNext(host::Resource::Prefs, 1);
  ParamContainer second;
  second.SetInt(1207, 5);
  EXPECT_FALSE(WritePluginPrefs(1025128, second, 0));
  // Both the in-memory values and the file's bytes must still be the first save's.
  EXPECT_EQ(ReadPluginPrefs(1025128)->GetInt(1207), 2);
  EXPECT_EQ(ReadFile(file_), before);
}

TEST_F(Prefs, AnUnwritableFolderFailsTheWriteCleanlyAndSaysWhy) {
  // A folder that does not exist, so the save cannot create its file.
  file_ = scratch_.str() + "/no/such/folder/prefs.json";
  Restart();
  ParamContainer c;
  c.SetInt(1, 1);
  EXPECT_FALSE(WritePluginPrefs(7, c, 0));
  // The refused write leaves nothing in memory either.
  EXPECT_EQ(ReadPluginPrefs(7), nullptr);
  ASSERT_EQ(host::ConsoleLog().size(), 1u);
  const std::string& line = host::ConsoleLog()[0];
  const std::string start = "Host: the preferences file " + file_ + " could not be saved: ";
  // rfind with position 0 matches only at the start, so this checks the line begins with start.
  EXPECT_EQ(line.rfind(start, 0), 0u) << line;
  // The system's own reason; Windows words it its own way.
#ifndef _WIN32
  EXPECT_EQ(line, start + "No such file or directory; it was left as it was.");
#else
  // The Windows text is not fixed here, only that some reason follows the fixed start.
  EXPECT_GT(line.size(), start.size() + 20) << line;
#endif
}

#ifndef _WIN32  // links and permission bits as POSIX systems have them
// A person's own arrangement of the file survives a save: a link stays a
// link to the file it names, the permissions stay, and a file made
// read-only is not replaced.
TEST_F(Prefs, ASaveWritesThroughALinkAndKeepsTheFilesPermissions) {
  namespace fs = std::filesystem;
  // The link's target file lives in a subfolder, away from the link itself.
  const std::string real = scratch_.str() + "/real/prefs.json";
  fs::create_directories(scratch_.str() + "/real");
  // A relative link target is resolved from the link's own folder, so this names
  // scratch/real/prefs.json.
  fs::create_symlink("real/prefs.json", file_);  // relative, and its file not made yet
  Restart();
  ParamContainer c;
  c.SetInt(1207, 1);
  // The first save must create the target through the link, not replace the link.
  ASSERT_TRUE(WritePluginPrefs(1025128, c, 0));
  EXPECT_TRUE(fs::is_symlink(file_));
  ASSERT_TRUE(fs::is_regular_file(real));
  // Owner read and write only, which the second save must keep.
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
  c.SetInt(1207, 2);
  ASSERT_TRUE(WritePluginPrefs(1025128, c, 0));
  EXPECT_TRUE(fs::is_symlink(file_)) << "the link is not replaced by a file";
  // Looks for the JSON text itself, with one space after the colon as the file is written.
  EXPECT_NE(ReadFile(real).find("\"value\": 2"), std::string::npos) << ReadFile(real);
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // Only the link and the real folder are at the top; nothing is left beside the link.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"prefs.json", "real"}));
  Restart();
  // A new run reads the value back through the link.
  EXPECT_EQ(ReadPluginPrefs(1025128)->GetInt(1207), 2);
}
#endif

TEST_F(Prefs, AReadOnlyFileIsNotReplaced) {
  namespace fs = std::filesystem;
  Restart();
  ParamContainer c;
  c.SetInt(1207, 1);
  ASSERT_TRUE(WritePluginPrefs(1025128, c, 0));
  const std::string before = ReadFile(file_);
  // Read permission for all, write for none.
  const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  fs::permissions(file_, readOnly);
  c.SetInt(1207, 2);
  // The save is refused rather than done by swapping a new file in over the read-only one.
  EXPECT_FALSE(WritePluginPrefs(1025128, c, 0));
  EXPECT_EQ(ReadPluginPrefs(1025128)->GetInt(1207), 1) << "the stored values stay as they were";
  EXPECT_EQ(ReadFile(file_), before);
  // The permissions are also left unchanged.
  EXPECT_EQ(fs::status(file_).permissions() & fs::perms::all, readOnly);
  EXPECT_EQ(host::ConsoleLog().back(),
            "Host: the preferences file " + file_ + " is read-only; it was left as it is.");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"prefs.json"})) << "no temporary file is left";
}

TEST_F(Prefs, AnUnreadableFileIsKeptAsideAndReported) {
  // Not JSON at all, "plugins" not an object, and a top level that is not an object.
  const std::vector<std::string> broken = {
      "this is not json",
      R"({"plugins": 5})",
      R"([1, 2, 3])",
  };
  for (const std::string& text : broken) {
    // Each case starts from an empty folder, so Entries sees only this case's files.
    std::filesystem::remove_all(scratch_.path());
    std::filesystem::create_directories(scratch_.path());
    scratch_.Write("prefs.json", text);
    Restart();
    EXPECT_EQ(ReadPluginPrefs(1025128), nullptr) << text;
    std::vector<std::string> names = Entries();
    ASSERT_EQ(names.size(), 1u) << text;
    // The broken file is renamed with this prefix and some suffix; the original name is then free.
    EXPECT_EQ(names[0].rfind("prefs.json.unreadable-", 0), 0u) << names[0];
    EXPECT_EQ(ReadFile(scratch_.str() + "/" + names[0]), text) << "kept byte for byte";
    ASSERT_EQ(host::ConsoleLog().size(), 1u);
    const std::string& line = host::ConsoleLog()[0];
    // The console line names both the original path and the name it was moved to.
    EXPECT_NE(line.find(file_), std::string::npos) << line;
    EXPECT_NE(line.find(names[0]), std::string::npos) << line;

    ParamContainer c;
    c.SetInt(1207, 1);
    EXPECT_TRUE(WritePluginPrefs(1025128, c, 0)) << "the host goes on with a fresh file";
    // The fresh prefs.json beside the renamed file.
    EXPECT_EQ(Entries().size(), 2u);
  }
}

// Whatever cannot be read as a file is no preferences file to keep aside:
// a folder given by mistake, a pipe or a device stays where it is and as it
// is, the console says what it is, and the run keeps its preferences in
// memory. (A file with text that is no preferences file is moved aside, above.)
TEST_F(Prefs, WhatCannotBeReadIsNeverMovedAndTheRunKeepsPreferencesInMemory) {
  namespace fs = std::filesystem;
  // One kind of path that cannot be read as a preferences file, with how to make it and the reason
  // text expected in the console.
  struct Case {
    const char* what;
    std::function<bool()> make;  // false when this machine cannot show the case
    fs::file_type type;          // of the path itself, links not followed
    std::string why;
  };
  // The folder case runs everywhere; the others rely on POSIX calls.
  const std::vector<Case> cases = {
      {"a folder with a file in it",
       [&] { return scratch_.Write("prefs.json/mine.txt", "mine") != ""; },
       fs::file_type::directory, "it is a folder, not a file"},
#ifndef _WIN32
      {"a FIFO no one writes to", [&] { return ::mkfifo(file_.c_str(), 0644) == 0; },
       fs::file_type::fifo, "it is a named pipe (FIFO), not a file"},
      {"a link to an endless device", [&] { return ::symlink("/dev/zero", file_.c_str()) == 0; },
       fs::file_type::symlink, "it is a device, not a file"},
      {"a file the user may not read",
       [&] {
         // Writes the file first, then takes every permission away from it.
         scratch_.Write("prefs.json", "{ not read }");
         fs::permissions(file_, fs::perms::none);
         // Under a user who can still read it, the case is skipped rather than failed.
         return ::access(file_.c_str(), R_OK) != 0;  // root reads it all the same
       },
       fs::file_type::regular, "Permission denied"},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(scratch_.path());
    fs::create_directories(scratch_.path());
    // A case this machine cannot make is printed and skipped rather than failed.
    if (!c.make()) {
      std::printf("skipped: %s cannot be made here\n", c.what);
      continue;
    }
    Restart();
    // Exactly one console line, naming the path and the case's reason.
    EXPECT_EQ(host::ConsoleLog(),
              std::vector<std::string>{"Host: the preferences file " + file_ +
                                       " cannot be read: " + c.why +
                                       "; it was left as it is and preferences are kept in "
                                       "memory only for this run."});
    ParamContainer stored;
    stored.SetInt(1207, 3);
    // The write succeeds and is kept for this run even though no file is written.
    EXPECT_TRUE(WritePluginPrefs(1025128, stored, 0)) << "kept in memory";
    ASSERT_NE(ReadPluginPrefs(1025128), nullptr);
    EXPECT_EQ(ReadPluginPrefs(1025128)->GetInt(1207), 3);
    EXPECT_EQ(Entries(), std::vector<std::string>{"prefs.json"}) << "nothing moved or beside it";
    // symlink_status looks at the path itself, so the link case sees a link, not the device it
    // points to.
    EXPECT_EQ(fs::symlink_status(file_).type(), c.type) << "not replaced";
    if (c.type == fs::file_type::directory) {
      EXPECT_EQ(ReadFile(file_ + "/mine.txt"), "mine");
    }
    // Gives back the permissions the cases took, so the next case's remove_all and the fixture's
    // cleanup can delete everything.
    fs::permissions(scratch_.path(), fs::perms::owner_all, fs::perm_options::add);
    if (fs::is_regular_file(file_)) fs::permissions(file_, fs::perms::owner_all);
  }
}

// A pid that was a process a moment ago and is gone now.
std::string DeadPid() {
#ifdef _WIN32
  // CreateProcessW may write into its command-line argument, so this is a writable array rather
  // than a literal.
  wchar_t line[] = L"cmd.exe /c exit 0";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  // If no process can be started, "0" is returned instead.
  if (!CreateProcessW(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &child))
    return "0";
  // Waits for the child to end, so its id names no running process.
  WaitForSingleObject(child.hProcess, INFINITE);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  return std::to_string(child.dwProcessId);
#else
  // The child exits at once; the parent reaps it, so the id is no longer a live process.
  pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return std::to_string(child);
#endif
}

// At start, temporary files named prefs.json.tmp-<pid> whose pid names no running process are
// removed; every other name is kept.
TEST_F(Prefs, TemporaryFilesOfKilledWritesGoAtStart) {
  const std::string dead = DeadPid();
#ifdef _WIN32
  const std::string alive = std::to_string(_getpid());
#else
  const std::string alive = std::to_string(getpid());
#endif
  // A valid prefs file with no plug-ins, and a temporary-looking file of a different name.
  for (const char* name : {"prefs.json", "other.json.tmp-1"})
    scratch_.Write(name, R"({"plugins": {}})");
  // Kept: this process's own id, a suffix that is not a number, an empty suffix, text after the
  // id, and a different prefix.
  const std::vector<std::string> kept = {"prefs.json.tmp-" + alive, "prefs.json.tmp-12x",
                                         "prefs.json.tmp-", "prefs.json.tmp-" + dead + ".bak",
                                         "xprefs.json.tmp-" + dead};
  for (const std::string& name : kept) scratch_.Write(name, "{}");
  // Removed: a dead process's half-written file.
  scratch_.Write("prefs.json.tmp-" + dead, "{\"half");
  // Removed as well, so an id too long for any process counts as dead.
  scratch_.Write("prefs.json.tmp-99999999999999999999", "{}");  // no process can have this id

  Restart();
  std::vector<std::string> expected = kept;
  expected.push_back("prefs.json");
  expected.push_back("other.json.tmp-1");
  std::sort(expected.begin(), expected.end());
  // Only the two removed names are missing from the listing.
  EXPECT_EQ(Entries(), expected);
  EXPECT_TRUE(host::ConsoleLog().empty()) << "the file itself is fine";
}

// A hand-edited entry that cannot be read counts as missing, so the plug-in's
// default applies; it is kept in the file untouched, and costs nothing else.
TEST_F(Prefs, EntriesThatCannotBeReadCountAsMissingAndAreKept) {
  // One entry of plug-in 1025128's stored keys, as JSON text, and whether it reads.
  struct Case {
    std::string key;
    std::string entry;
    bool reads;  // true: the value is used
  };
  // Ints must be whole numbers within int32; types must match; keys must be canonical decimal
  // within range.
  const std::vector<Case> cases = {
      {"1206", R"({"type": "int", "value": 25})", true},
      {"1207", R"({"type": "int", "value": 4294967321})", false},  // would wrap to 25
      {"1208", R"({"type": "int", "value": 1e10})", false},
      {"1209", R"({"type": "int", "value": "3"})", false},
      {"1210", R"({"type": "int", "value": 2147483647})", true},
      {"1211", R"({"type": "int", "value": -2147483649})", false},
      {"1212", R"({"type": "int", "value": 2.5})", false},
      {"1213", R"({"type": "bool", "value": 1})", false},
      {"1214", R"({"type": "double", "value": "1.5"})", false},
      {"1215", R"({"type": "vector", "value": [1, 2]})", false},
      {"1216", R"({"type": "string", "value": 7})", false},
      {"1217", R"({"type": "file", "value": {"bytes": "%zz"}})", false},
      {"1218", R"({"type": "colour", "value": 1})", false},
      {"1219", R"(17)", false},
      {"12abc", R"({"type": "int", "value": 1})", false},  // not merged into key 12
      {"007", R"({"type": "int", "value": 1})", false},    // nor into key 7
      {"-0", R"({"type": "int", "value": 1})", false},
      {"99999999999", R"({"type": "int", "value": 1})", false},
  };
  // Joins the entries with ", " into the body of one JSON object.
  std::string entries;
  for (const Case& c : cases)
    entries += (entries.empty() ? "" : ", ") + ("\"" + c.key + "\": " + c.entry);
  // Besides 1025128 the file holds plug-ins "12abc", "12" and "99", where "99" is not an object.
  scratch_.Write(
      "prefs.json",
      R"({"plugins": {"1025128": {)" + entries +
          R"(}, "12abc": {"1": {"type": "int", "value": 9}}, "12": {"1": {"type": "int", "value": 5}},)"
          R"( "99": 5}})");
  Restart();
  const ParamContainer* stored = ReadPluginPrefs(1025128);
  ASSERT_NE(stored, nullptr) << "the rest of the file is used";
  EXPECT_EQ(Entries(), std::vector<std::string>{"prefs.json"}) << "nothing is moved aside";
  size_t unread = 0;
  for (const Case& c : cases) {
    // atoi reads only leading digits, so "12abc" gives 12 and "007" gives 7.
    int32_t key = std::atoi(c.key.c_str());
    if (c.reads) {
      EXPECT_TRUE(stored->Has(key)) << c.key;
    } else if (c.key == std::to_string(key)) {
      EXPECT_FALSE(stored->Has(key)) << c.key;
    }
    if (!c.reads) {
      ++unread;
      // Each unreadable entry has a console line quoting its key.
      bool noted = false;
      for (const std::string& line : host::ConsoleLog())
        noted |= line.find("key \"" + c.key + "\"") != std::string::npos;
      EXPECT_TRUE(noted) << c.key << " is reported";
    }
  }
  EXPECT_EQ(stored->GetInt(1206), 25);
  EXPECT_EQ(stored->GetInt(1210), 2147483647);
  EXPECT_EQ(stored->GetInt(1207, -1), -1) << "the default applies";
  EXPECT_FALSE(stored->Has(12) || stored->Has(7));
  ASSERT_NE(ReadPluginPrefs(12), nullptr);
  EXPECT_EQ(ReadPluginPrefs(12)->GetInt(1), 5) << "\"12abc\" is not plug-in 12";
  // 18 cases with 2 readable give 16 lines, plus one each for plug-ins "12abc" and "99": 18.
  EXPECT_EQ(host::ConsoleLog().size(), unread + 2) << "and plug-ins \"12abc\" and \"99\"";

  // The next save writes every kept entry back as it was, but a key the
  // plug-in stores now takes its place.
  ParamContainer replacement;
  replacement.SetInt(1207, 3);
  // Replace with only 1207: the readable 1206 and 1210 drop out, and the unreadable entries are
  // written back.
  ASSERT_TRUE(WritePluginPrefs(1025128, replacement, 0));
  // Reads the file as saved, not through the host.
  nlohmann::json file = nlohmann::json::parse(ReadFile(file_));
  const nlohmann::json& plugins = file["plugins"];
  for (const Case& c : cases) {
    if (c.reads) {
      EXPECT_FALSE(plugins["1025128"].contains(c.key)) << c.key << " was replaced";
    } else if (c.key != "1207") {
      // Each unreadable entry other than 1207 comes back equal to its original JSON.
      EXPECT_EQ(plugins["1025128"][c.key], nlohmann::json::parse(c.entry)) << c.key;
    }
  }
  EXPECT_EQ(plugins["1025128"]["1207"], nlohmann::json::parse(R"({"type": "int", "value": 3})"));
  // The unreadable plug-ins are kept as they were, too.
  EXPECT_EQ(plugins["12abc"], nlohmann::json::parse(R"({"1": {"type": "int", "value": 9}})"));
  EXPECT_EQ(plugins["99"], 5);
  Restart();
  EXPECT_EQ(ReadPluginPrefs(1025128)->GetInt(1207), 3);
  // 15 unreadable entries plus the two plug-ins: 17 lines, which is unread + 1.
  EXPECT_EQ(host::ConsoleLog().size(), unread + 1)
      << "the same entries are kept aside again, but 1207";
}

}  // namespace

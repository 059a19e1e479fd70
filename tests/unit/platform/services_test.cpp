/*
 * These tests drive the host services through the HostTest fixture and read back the logs it
 * keeps. They cover printed console lines, message boxes answered from a queue, and the reported
 * system and version. They also start external programs, where each argument must arrive as one
 * word with no shell reading it. The Windows cases check the bytes a probe program receives. The
 * other cases check the program log and real shell scripts.
 */
#ifdef _WIN32
// clang-format off
#include <windows.h>
// clang-format on
#endif

#include <gtest/gtest.h>

#include <filesystem>

#include "host_fixture.h"
#include "host_services.h"
#include "runtime/host_control.h"
#include "test_paths.h"

#ifdef _WIN32
#include "os/windows_names.h"
#endif

namespace {

using testing_support::HostTest;

class Services : public HostTest {};

TEST_F(Services, ConsoleLinesAreLogged) {
  ConsolePrint(" ");
  ConsolePrint("Elvora \xC3\xA9");
  // Each printed line is kept in order, even a lone space, and its UTF-8 bytes are unchanged.
  EXPECT_EQ(host::ConsoleLog(), (std::vector<std::string>{" ", "Elvora \xC3\xA9"}));
}

// Only the first box uses the queued answer; after that each box falls back to its style's
// default: No for a yes/no question, Ok for a warning.
TEST_F(Services, BoxesTakeQueuedAnswersThenTheDefaults) {
  host::QueueBoxAnswer(kBoxAnswerYes);
  EXPECT_EQ(ShowMessageBox(kBoxQuestionYesNo, "Clear?"), kBoxAnswerYes);
  EXPECT_EQ(ShowMessageBox(kBoxQuestionYesNo, "Again?"), kBoxAnswerNo);
  EXPECT_EQ(ShowMessageBox(kBoxWarningOk, "Careful"), kBoxAnswerOk);
  const auto& boxes = host::MessageBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].style, 36);
  EXPECT_EQ(boxes[0].text, "Clear?");
  EXPECT_EQ(boxes[0].answer, 6);
  EXPECT_EQ(boxes[1].answer, 7);
  EXPECT_EQ(boxes[2].style, 48);
  EXPECT_EQ(boxes[2].answer, 1);
}

TEST_F(Services, SystemAndVersionFollowTheOptions) {
  // By default the host reports the system it runs on.
#ifdef _WIN32
  EXPECT_EQ(HostOperatingSystem(), kOsWindows);
#else
  EXPECT_EQ(HostOperatingSystem(), kOsLinux);
#endif
  EXPECT_EQ(HostVersion(), 14034);
  host::Options o;
  o.os = kOsWindows;
  o.version = 13061;
  // Options passed to StartHost replace what the fixture's default start reported, so both values
  // change together.
  StartHost(o);
  EXPECT_EQ(HostOperatingSystem(), kOsWindows);
  EXPECT_EQ(HostVersion(), 13061);
}

#ifdef _WIN32
// The editor gets exactly the argument it was given, whatever a shell would
// make of its characters; a batch file, which the command interpreter would
// read again, is never started.
TEST_F(Services, AWindowsProgramGetsItsArgumentVerbatimAndBatchFilesAreRefused) {
  const std::string bin = scratch_.MakeDir("bin");
  const std::string tool = bin + "/elvoraedit.exe";
  std::filesystem::copy_file(ARGS_PROBE, tool);
  const std::string arrived = bin + "/args.txt";
  struct Case {
    std::string argument;
    std::string passed;  // a relative name that begins with '-' is passed as ./-
  };
  const Case cases[] = {
      {"C:/sets/a set/sky.ibl", "C:/sets/a set/sky.ibl"},
      {"say \"hi\" & del x", "say \"hi\" & del x"},
      {"100% %PATH% ^|<>", "100% %PATH% ^|<>"},
      {"ends in a backslash\\", "ends in a backslash\\"},
      {"back\\\\\"quote\\", "back\\\\\"quote\\"},
      {"tab\there", "tab\there"},
      {"caf\xc3\xa9 \xf0\x9f\x8c\x85", "caf\xc3\xa9 \xf0\x9f\x8c\x85"},
      {"-x --prefs", "./-x --prefs"},
  };
  for (const Case& c : cases) {
    // The previous case's output is removed first, so the poll below can only see this run's file.
    std::filesystem::remove(arrived);
    ASSERT_TRUE(StartProgram(FilePath(tool), FilePath(c.argument))) << c.argument;
    // Read until the probe's whole file is there: a name the last case's
    // file was removed from can still be seen, unreadable, while Windows
    // finishes the removal.
    std::string got;
    // The loop polls up to 1000 times at 10 ms, giving about ten seconds before the comparison
    // fails.
    for (int i = 0; i < 1000 && (got = testing_support::ReadFile(arrived)).empty(); ++i) Sleep(10);
    std::string want;
    // The probe's file holds the argument as UTF-16LE with a closing NUL unit, low byte first, so
    // 'a' (0x0061) becomes the bytes 0x61 0x00.
    for (char16_t unit : host::os::WideName(c.passed) + u'\0') {
      want += static_cast<char>(unit & 0xFF);
      want += static_cast<char>(unit >> 8);
    }
    EXPECT_EQ(got, want) << c.argument;
  }
  // The last case shows how the line is quoted: both names are in quotes, and the dash-led
  // argument is rewritten as ./-x --prefs.
  EXPECT_EQ(host::ProgramLog().back().commandLine, "\"" + tool + "\" \"./-x --prefs\"");
  const std::string batch = scratch_.Write("bin/edit.bat", "@echo off\r\necho run > ran.txt\r\n");
  // The batch file is refused instead of being run, and the refusal is still logged, with ok
  // false.
  EXPECT_FALSE(StartProgram(FilePath(batch), FilePath("x & echo y")));
  EXPECT_FALSE(host::ProgramLog().back().ok);
}
#endif

#ifndef _WIN32  // the programs are shell scripts; Windows has its own tests
TEST_F(Services, ProgramsAreStartedWithoutAShellAndLogged) {
  host::Options o;
  // Even in a dry run, a missing program or file is reported as a failure.
  o.dryRunPrograms = true;
  StartHost(o);
  std::string tool = scratch_.Write("bin/elvoraedit.exe", "#!/bin/sh\n");
  std::string odd = "/sets/a set; rm -rf x/sky.ibl";
  EXPECT_TRUE(StartProgram(tool, odd));
  EXPECT_FALSE(StartProgram(scratch_.str() + "/bin/missing.exe", odd));
  std::string pdf = scratch_.Write("ElvoraLoader.pdf", "%PDF");
  EXPECT_TRUE(OpenWithAssociatedApp(pdf));
  EXPECT_FALSE(OpenWithAssociatedApp(scratch_.str() + "/none.pdf"));
  // Every call is logged in call order, failures included: two starts, then two opens.
  const auto& log = host::ProgramLog();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].action, "start");
  EXPECT_EQ(log[0].program, tool);
  EXPECT_EQ(log[0].argument, odd) << "the argument is passed as one word";
  EXPECT_TRUE(log[0].ok);
  EXPECT_FALSE(log[1].ok);
  EXPECT_EQ(log[2].action, "open");
  EXPECT_TRUE(log[2].ok);
  EXPECT_FALSE(log[3].ok);
}

TEST_F(Services, ARealProgramGetsItsArgumentVerbatim) {
  std::string out = scratch_.str() + "/arg.txt";
  std::string tool =
      scratch_.Write("bin/echo-arg", "#!/bin/sh\nprintf '%s' \"$1\" > \"" + out + "\"\n");
  // Execute permission is needed because the script is started directly, not handed to a shell.
  std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
  // If a shell read this argument, the command substitution would create the pwned file; the last
  // check asserts that it does not exist.
  std::string odd = "a b;$(touch " + scratch_.str() + "/pwned)";
  ASSERT_TRUE(StartProgram(tool, odd));
  for (int i = 0; i < 1000 && testing_support::ReadFile(out).empty(); ++i) usleep(10000);
  EXPECT_EQ(testing_support::ReadFile(out), odd);
  EXPECT_FALSE(std::filesystem::exists(scratch_.str() + "/pwned"));
}

TEST_F(Services, StartedProgramsAreReapedAndNeverTakeAnOption) {
  std::string out = scratch_.str() + "/arg.txt";
  std::string tool =
      scratch_.Write("bin/echo-arg", "#!/bin/sh\nprintf '%s' \"$1\" > \"" + out + "\"\n");
  std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
  // An argument that begins with '-' reaches the program as ./-coll/set/a.ibl, so the program
  // cannot read it as an option.
  ASSERT_TRUE(StartProgram(tool, FilePath("-coll/set/a.ibl")));
  const int pid = host::ProgramLog().back().pid;
  ASSERT_GT(pid, 0);
  // Once it has ended nothing of it is left: a zombie would keep /proc/PID.
  const std::string proc = "/proc/" + std::to_string(pid);
  // A program that was not collected would leave its /proc entry behind as a zombie, so the loop
  // waits up to about ten seconds for the entry to go.
  for (int i = 0; i < 1000 && std::filesystem::exists(proc); ++i) usleep(10000);
  EXPECT_FALSE(std::filesystem::exists(proc)) << "the ended program was collected";
  EXPECT_EQ(testing_support::ReadFile(out), "./-coll/set/a.ibl")
      << "a leading dash is never an option";
}

#endif

}  // namespace

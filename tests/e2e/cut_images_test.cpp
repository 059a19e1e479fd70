// Image files cut short, through the real programs. This test carries the
// `unit` label too, so the sanitizer pass runs the sanitized programs on
// them: a library's own leak on such a file must not fail the program.
#include <gtest/gtest.h>

#include <string>

#include "host_fixture.h"
#include "run_host.h"
#include "test_paths.h"

namespace {

using testing_support::RunCommand;
using testing_support::RunHost;
using testing_support::ScratchDir;

// A PNG file that ends right after its eight-byte signature.
const std::string kCutPng("\x89PNG\r\n\x1a\n", 8);

TEST(CutImages, APngCutAfterItsSignatureIsReportedAndLeaksNothingOfOurs) {
  ScratchDir dir;
  dir.MakeDir("sets/Cut");
  dir.Write("sets/Cut/cut.png", kCutPng);
  dir.Write("sets/Cut/cut.ibl",
            "[Header]\nName = Cut\nICOfile = cut.png\nPREVIEWfile = cut.png\nBGfile = cut.png\n"
            "EVfile = cut.png\nREFfile = cut.png\n");

  auto check = RunCommand(std::string(IBL_INSPECT) + " --check '" + dir.str() + "/sets'");
  EXPECT_EQ(check.status, 1) << check.out;
  EXPECT_NE(check.out.find("cut.png"), std::string::npos) << check.out;
  EXPECT_EQ(check.out.find("Sanitizer"), std::string::npos) << check.out;

  auto host = RunHost("--plugins " + std::string(PLUGINS) + " --script " +
                      dir.Write("run.script",
                                "execute 1025128\nmodal set 10088 Cut\n"
                                "modal set 10089 \"" +
                                    dir.str() +
                                    "/sets\"\n"
                                    "modal press 1\npress 10064\nclick 1100000000\n"
                                    "png dialog " +
                                    dir.str() +
                                    "/manager.png\n"
                                    "press 10026\n"));
  EXPECT_EQ(host.status, 0) << host.out;
  EXPECT_EQ(host.out.find("Sanitizer"), std::string::npos) << host.out;
}

}  // namespace

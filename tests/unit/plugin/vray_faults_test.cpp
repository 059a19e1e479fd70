// Every allocation of a Vray apply failing in turn: the apply goes on with
// less, prints what it must, and leaves nothing unowned behind.
#include <algorithm>

#include "vray_fixture.h"

namespace {

using testing_support::VrayTest;
using VrayFaults = VrayTest;

int Count(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

TEST_F(VrayFaults, EveryAllocationFailingInTurn) {
  dialog_.vrayEditorBackground = true;
  dialog_.editorBackgroundNote = false;
  struct Run {
    const char* set;
    bool giFromImage;
    int32_t brdf;
  };
  const Run runs[] = {{"Harbour Dusk", false, 1},
                      {"Harbour Dusk", true, 1},
                      {"Studio Three Lights", false, 1},
                      {"Shaded Courtyard", false, 1},
                      {"Shaded Courtyard", false, 2}};
  const host::Resource kinds[] = {host::Resource::Object,     host::Resource::Tag,
                                  host::Resource::Material,   host::Resource::Shader,
                                  host::Resource::PostEffect, host::Resource::Document,
                                  host::Resource::Memory,     host::Resource::File};
  for (const Run& run : runs) {
    Pick(run.set);
    dialog_.vrayGIEnvironment = run.giFromImage;
    dialog_.brdfMode = run.brdf;
    for (host::Resource kind : kinds) {
      for (int k = 0;; ++k) {
        SCOPED_TRACE(testing::Message()
                     << run.set << " brdf " << run.brdf << ": " << host::ResourceName(kind)
                     << " allocation " << k << " fails");
        host::NewDocument();
        host::ClearConsoleLog();
        host::FailNext(kind, 1, k);
        const bool result = dialog_.ApplySetVray();
        const bool failed = host::PendingFaults(kind) == 0;
        host::ClearFaults();
        EXPECT_EQ(result, true) << "an allocation failure never makes the apply fail";
        EXPECT_EQ(LiveNodes(), 0);
        const auto& console = host::ConsoleLog();
        const int noEffect =
            Count(console, "Could not find the render data or the videopost for Vray.");
        const int noShaders =
            Count(console, "Could not allocate the shaders for the Vray environment.");
        if (!Vray()) {
          EXPECT_EQ(noEffect, 3) << "once for every kind of slot";
        } else {
          EXPECT_EQ(noEffect, 0);
        }
        // A Bitmap Transform shader is host memory too (its hook object).
        const bool shaderKind = kind == host::Resource::Shader || kind == host::Resource::Memory;
        EXPECT_LE(noShaders, failed && shaderKind ? 1 : 0);
        // A card or frame whose scene file could not be loaded for want of memory says so.
        int notLoaded = 0;
        for (const std::string& line : console)
          notLoaded += line.rfind("Elvora Loader: scene file could not be loaded: ", 0) == 0;
        EXPECT_LE(notLoaded, failed ? 1 : 0);
        // The host may say first why the file did not load.
        int hostSaysWhy = 0;
        for (const std::string& line : console)
          hostSaysWhy +=
              line.rfind("Host: ", 0) == 0 && line.find(" does not load: ") != std::string::npos;
        EXPECT_LE(hostSaysWhy, notLoaded);
        EXPECT_EQ(console.size(),
                  static_cast<size_t>(noEffect + noShaders + notLoaded + hostSaysWhy))
            << "nothing else is printed";
        if (!failed) break;  // every allocation point of this kind has failed once
        ASSERT_LT(k, 200) << "the sweep does not end";
      }
    }
  }
}

}  // namespace

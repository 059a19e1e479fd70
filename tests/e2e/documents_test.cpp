// The documents people read: the manual the build typesets beside the
// plug-in, which the Help menu opens, the manager's reference for script
// writers, which must name every gadget, menu entry and preference key, the
// worked scripts of the documents, which must print what they show, and the
// pictures they show, which must be what the demo draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "golden_picture.h"
#include "host_fixture.h"
#include "run_host.h"
#include "test_paths.h"

namespace {

using nlohmann::json;
using testing_support::ReadFile;
using testing_support::RunCommand;
using testing_support::RunHost;

const std::string kLoaderFolder = std::string(PLUGINS) + "/Elvora_Loader";
const std::string kManual = kLoaderFolder + "/ElvoraLoader.pdf";

// Runs `script` with the loader alone and a fresh preferences file; the
// script's dumps go to files in `dir`.
void RunScript(const testing_support::ScratchDir& dir, const std::string& script) {
  auto r = RunHost("--plugins " + kLoaderFolder + " --dry-run --prefs " + dir.str() +
                   "/prefs.json --script " + dir.Write("run.script", script));
  ASSERT_EQ(r.status, 0) << r.out;
}

TEST(Manual, IsAValidPdfBesideThePluginWithEverySection) {
  ASSERT_TRUE(std::filesystem::is_regular_file(kManual)) << kManual;
  auto info = RunCommand("pdfinfo '" + kManual + "'");
  ASSERT_EQ(info.status, 0) << info.out;
  // Typeset by the build from docs/, not a file copied in.
  EXPECT_NE(info.out.find("gropdf"), std::string::npos) << info.out;

  auto text = RunCommand("pdftotext -layout '" + kManual + "' -");
  ASSERT_EQ(text.status, 0) << text.out;
  std::replace(text.out.begin(), text.out.end(), '\f', '\n');  // a page may begin with a title
  // Numbered as the reader sees them, so a section lost or moved shows.
  const char* const kSections[] = {
      "1. What Elvora Loader does",
      "2. Installing",
      "3. Collections",
      "3.1. Adding a collection",
      "3.2. Removing a collection",
      "4. Browsing sets and the keyword filter",
      "4.1. The keyword filter",
      "5. The options",
      "6. Applying a set",
      "6.3. Keep the names",
      "7. Clearing a set from the scene",
      "8. Lightsmith sets",
      "9. The preferences it keeps",
      "10. Making sets from your own images",
      "11. Checking a library",
      "12. Troubleshooting",
      "12.1. Console lines",
      "12.2. Message boxes",
      "12.3. No sets, or empty thumbnails",
  };
  for (const char* section : kSections)
    EXPECT_NE(text.out.find(std::string("\n") + section + "\n"), std::string::npos) << section;
  // Latin-1 and typographic characters come through the UTF-8 source.
  EXPECT_NE(text.out.find("51.455° N"), std::string::npos);
  EXPECT_EQ(text.out.find('@'), std::string::npos) << "a build placeholder was left in the text";

  // The demo's pictures of the manager, the details and the environment, at their full size.
  auto images = RunCommand("pdfimages -list '" + kManual + "'");
  ASSERT_EQ(images.status, 0) << images.out;
  for (const char* size : {"756   524", "592   696"})
    EXPECT_NE(images.out.find(size), std::string::npos) << size << " in\n" << images.out;
  EXPECT_EQ(std::count(images.out.begin(), images.out.end(), '\n'), 2 + 3) << images.out;
}

TEST(Manual, TheHelpMenuOpensIt) {
  testing_support::ScratchDir dir;
  RunScript(dir, "execute 1025128\npress 6020\ndump programs " + dir.str() + "/programs.json\n");
  const json programs = json::parse(ReadFile(dir.str() + "/programs.json"));
  ASSERT_EQ(programs.size(), 1u) << programs.dump();
  EXPECT_EQ(programs[0]["action"], "open");
  EXPECT_EQ(programs[0]["argument"], kManual);
}

// Every id the layout gives a gadget (groups and pages included) in a dialog
// dump; the host numbers the pieces the layout leaves without one below 0.
void CollectIds(const json& gadgets, std::set<int>& ids) {
  for (const json& g : gadgets) {
    if (g.value("id", 0) > 0) ids.insert(g["id"].get<int>());
    if (g.contains("children")) CollectIds(g["children"], ids);
  }
}

// The ids of `ids` that `text` does not name as a whole number.
std::string Unnamed(const std::set<int>& ids, const std::string& text) {
  std::string missing;
  for (int id : ids)
    if (!std::regex_search(text, std::regex("(^|[^0-9])" + std::to_string(id) + "([^0-9]|$)")))
      missing += " " + std::to_string(id);
  return missing;
}

TEST(ManagerReference, NamesEveryGadgetAndMenuEntryOfTheManager) {
  testing_support::ScratchDir dir;
  // With --os 1 the Windows-only menu entry is there too.
  auto r = RunHost(
      "--plugins " + kLoaderFolder + " --os 1 --script " +
      dir.Write("run.script", "execute 1025128\ndump dialog " + dir.str() + "/dialog.json\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  const json dialog = json::parse(ReadFile(dir.str() + "/dialog.json"));
  std::set<int> ids;
  CollectIds(dialog["gadgets"], ids);
  for (const json& menu : dialog["menus"])
    for (const json& entry : menu["entries"])
      if (entry.is_array()) ids.insert(entry[0].get<int>());
  ASSERT_GT(ids.size(), 80u) << "the dump's gadget list was not read";
  EXPECT_EQ(Unnamed(ids, ReadFile(std::string(DOCS) + "/manager.md")), "");
}

TEST(ManagerReference, NamesEveryPreferenceKeyTheManagerStores) {
  testing_support::ScratchDir dir;
  // One collection, remembered, and a full save: every key the manager writes.
  RunScript(dir, "execute 1025128\nmodal set 10088 Samples\nmodal set 10089 " +
                     std::string(SAMPLE_COLLECTION) +
                     "\nmodal press 1\npress 10064\nset 10062 true\npress 10075\ndump prefs " +
                     dir.str() + "/prefs-dump.json\n");
  const json prefs = json::parse(ReadFile(dir.str() + "/prefs-dump.json"));
  std::set<int> keys;
  for (const auto& [key, value] : prefs["1025128"].items()) keys.insert(std::stoi(key));
  ASSERT_TRUE(keys.count(1208) && keys.count(1250) && keys.count(1251)) << prefs.dump();
  EXPECT_EQ(Unnamed(keys, ReadFile(std::string(DOCS) + "/manager.md")), "");
}

// A worked script of a markdown document: a code block marked by the line
// `<!-- example -->` before it, and the next code block, what it prints.
struct Example {
  std::string heading;  // the section it stands in
  int line = 0;         // of the mark, from 1
  std::string script, output;
};

struct Examples {
  std::vector<Example> marked;
  std::vector<int> unmarked;  // lines of script blocks that open the manager without a mark
};

Examples ExamplesOf(const std::string& markdown) {
  Examples found;
  std::istringstream in(markdown);
  std::string line, heading, block;
  int number = 0, opened = 0;
  bool inBlock = false;
  int waiting = 0;  // 0: no mark; 1: the script comes next; 2: its output
  while (std::getline(in, line)) {
    ++number;
    if (line.rfind("```", 0) == 0) {
      if (!inBlock) {
        inBlock = true, opened = number, block.clear();
        continue;
      }
      inBlock = false;
      if (waiting == 1) {
        found.marked.back().script = block, waiting = 2;
      } else if (waiting == 2) {
        found.marked.back().output = block, waiting = 0;
      } else if (block.rfind("execute ", 0) == 0) {
        found.unmarked.push_back(opened);
      }
      continue;
    }
    if (inBlock) {
      block += line + "\n";
    } else if (line.rfind("#", 0) == 0) {
      heading = line;
    } else if (line == "<!-- example -->") {
      found.marked.push_back({heading, number, {}, {}});
      waiting = 1;
    }
  }
  return found;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

// Runs a document's examples one after the other on one preferences file, as
// the document says they were run from the repository's top folder, and
// compares what each printed after the plug-ins' start lines with the block
// the document shows. The sample collection's and the plug-ins' paths are
// written as the document writes them.
void ExpectExamplesPrintWhatTheyShow(const std::string& document, size_t atLeast) {
  SCOPED_TRACE(document);
  const Examples examples = ExamplesOf(ReadFile(document));
  EXPECT_EQ(examples.unmarked, std::vector<int>{})
      << "lines of scripts without the line <!-- example --> before them";
  ASSERT_GE(examples.marked.size(), atLeast) << "the examples were not found";
  testing_support::ScratchDir dir;
  const std::string host =
      "--plugins " + std::string(PLUGINS) + " --prefs " + dir.str() + "/prefs.json --script ";
  auto start = RunHost(host + dir.Write("empty.script", ""));
  ASSERT_EQ(start.status, 0) << start.out;
  for (size_t i = 0; i < examples.marked.size(); ++i) {
    const Example& example = examples.marked[i];
    SCOPED_TRACE("the example of line " + std::to_string(example.line) + ", " + example.heading);
    ASSERT_FALSE(example.output.empty()) << "no output block after the script";
    const std::string script =
        Replaced(example.script, "build/examples/collection", SAMPLE_COLLECTION);
    auto r = RunHost(host + dir.Write("example" + std::to_string(i) + ".script", script));
    EXPECT_EQ(r.status, 0) << r.out;
    ASSERT_EQ(r.out.rfind(start.out, 0), 0u) << "the start lines differ: " << r.out;
    const std::string printed = r.out.substr(start.out.size());
    EXPECT_EQ(Replaced(printed, SAMPLE_COLLECTION, "build/examples/collection"), example.output);
  }
}

TEST(WorkedExamples, TheManagerReferencePrintsWhatItShows) {
  ExpectExamplesPrintWhatTheyShow(std::string(DOCS) + "/manager.md", 4);
}

TEST(WorkedExamples, TheReadmePrintsWhatItShows) {
  ExpectExamplesPrintWhatTheyShow(std::string(SOURCE_DIR) + "/README.md", 1);
}

TEST(WorkedExamples, AreFoundWithTheirOutputAndUnmarkedScriptsAreNamed) {
  const Examples found = ExamplesOf(
      "## A\n<!-- example -->\n```\nexecute 1\n```\ntext\n```\nout 1\nout 2\n```\n"
      "## B\n```\nexecute 2\n```\n```sh\nls\n```\n");
  ASSERT_EQ(found.marked.size(), 1u);
  EXPECT_EQ(found.marked[0].heading, "## A");
  EXPECT_EQ(found.marked[0].line, 2);
  EXPECT_EQ(found.marked[0].script, "execute 1\n");
  EXPECT_EQ(found.marked[0].output, "out 1\nout 2\n");
  EXPECT_EQ(found.unmarked, std::vector<int>{12});
}

// The pictures the README and the manual show are those the demo draws
// (scripts/demo-pictures keeps them; UPDATE_GOLDEN=1 does too).
TEST(DocumentPictures, AreWhatTheDemoDraws) {
  testing_support::ScratchDir dir;
  auto r = RunCommand(std::string(SOURCE_DIR) + "/scripts/demo " + BUILD_DIR + " " + dir.str());
  ASSERT_EQ(r.status, 0) << r.out;
  for (const char* picture : {"manager.png", "details.png", "about.png", "environment.png"})
    EXPECT_EQ(testing_support::CheckPictureFile(std::string(DOCS) + "/pictures/" + picture,
                                                dir.str() + "/" + picture),
              "")
        << picture << ": scripts/demo-pictures keeps the demo's pictures";
}

}  // namespace

// One script of a person's work gives the same documents and preferences in
// every build of the host and the plug-in, 64-bit and 32-bit alike: each build
// compares what it made with the one golden file.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "golden.h"
#include "host_fixture.h"
#include "run_host.h"
#include "test_paths.h"

namespace {

using nlohmann::json;

// Every text of `value` with each `path` written as its name; laid out again
// afterwards, so the lines do not depend on how long the paths were.
void Neutralise(json& value, const std::vector<std::pair<std::string, std::string>>& names) {
  if (value.is_string()) {
    std::string text = value.get<std::string>();
    for (const auto& [path, name] : names)
      for (size_t at; (at = text.find(path)) != std::string::npos;)
        text.replace(at, path.size(), name);
    value = text;
  } else if (value.is_structured()) {
    for (json& item : value) Neutralise(item, names);
  }
}

TEST(SameDocuments, RegisterApplyBothEnginesUndoClearAndSave) {
  testing_support::ScratchDir dir;
  const std::string prefs = dir.str() + "/prefs.json";
  auto dump = [&](const std::string& name) {
    return "dump document " + dir.str() + "/" + name + "\n";
  };
  const std::string script = "execute 1025128\nmodal set 10088 Samples\nmodal set 10089 " +
                             std::string(SAMPLE_COLLECTION) +
                             "\nmodal press 1\npress 10064\n"
                             "select 10010 1\npress 10026\n" +
                             dump("inbuilt") +  // Harbour Dusk, the host's renderer
                             "execute 1025128\nset 10040 1\nselect 10010 2\npress 10026\n" +
                             dump("vray") + "undo\n" + dump("undone") +
                             "execute 1025128\nanswer yes\npress 10029\n" +
                             dump("cleared") +                        // Clear, for Vray
                             "execute 1025128\npress 6007\nclose\n";  // save preferences
  auto r = testing_support::RunHost("--plugins " + std::string(PLUGINS) + " --prefs " + prefs +
                                    " --script " + dir.Write("run.script", script));
  ASSERT_EQ(r.status, 0) << r.out;
  json all;
  for (const char* name : {"inbuilt", "vray", "undone", "cleared"})
    all[name] = json::parse(testing_support::ReadFile(dir.str() + "/" + name));
  all["prefs"] = json::parse(testing_support::ReadFile(prefs));
  Neutralise(all, {{testing_support::StoredFolder(SAMPLE_COLLECTION), "COLLECTION"},
                   {dir.str(), "SCRATCH"}});
  EXPECT_EQ(testing_support::CheckGolden("host/same_documents.json", all.dump(1) + "\n"), "");
}

}  // namespace

// The plug-in's dialogs as the host lays them out: on every page of every
// dialog resource, each label stands with its own field, beside it on its
// row or directly above it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <tuple>

#include "ge_dialog.h"
#include "host_fixture.h"
#include "runtime/dialog_control.h"
#include "test_paths.h"

namespace {

using Json = nlohmann::json;

// A text naming the gadget after it: a static text, or a check box that switches it.
bool IsLabel(const Json& g) {
  return (g["kind"] == "static" || g["kind"] == "checkbox") && g.contains("label");
}

// A gadget that shows or takes a value (a static text without a label of its own shows one).
bool IsField(const Json& g) {
  static const std::set<std::string> kFields = {"combobox",   "textfield", "intfield", "floatfield",
                                                "meterfield", "customgui", "userarea", "listview"};
  return kFields.count(g["kind"].get<std::string>()) ||
         (g["kind"] == "static" && !g.contains("label"));
}

struct Pair {
  std::string label;
  int32_t field;
  bool operator<(const Pair& o) const {
    return std::tie(label, field) < std::tie(o.label, o.field);
  }
};

// Checks every label followed by a field among `gadgets` and below, and
// collects the pairs it checked.
void CheckPairs(const Json& gadgets, const std::map<int32_t, host::GadgetRect>& rects,
                std::set<Pair>* checked) {
  for (size_t i = 0; i < gadgets.size(); ++i) {
    const Json& g = gadgets[i];
    if (g.contains("children")) CheckPairs(g["children"], rects, checked);
    if (i + 1 == gadgets.size() || !IsLabel(g) || !IsField(gadgets[i + 1])) continue;
    const std::string label = g["label"];
    const int32_t field = gadgets[i + 1]["id"];
    const host::GadgetRect a = rects.at(g["id"]), b = rects.at(field);
    const bool beside = b.y == a.y && b.x >= a.x + a.width;
    const bool above = b.x == a.x && b.y >= a.y + a.height;
    EXPECT_TRUE(beside || above) << "\"" << label << "\" at (" << a.x << ", " << a.y
                                 << ") stands apart from its field " << field << " at (" << b.x
                                 << ", " << b.y << ")";
    checked->insert({label, field});
  }
}

using DialogLayouts = testing_support::HostTest;

TEST_F(DialogLayouts, EveryLabelStandsBesideOrAboveItsOwnField) {
  PluginResource res;
  ASSERT_TRUE(res.Init(FilePath(ELVORA_PLUGIN_FOLDER)));
  std::set<Pair> checked;
  for (const auto& file :
       std::filesystem::directory_iterator(std::string(ELVORA_PLUGIN_FOLDER) + "/res/dialogs")) {
    const int32_t id = std::stoi(file.path().stem().string());
    SCOPED_TRACE("dialog " + std::to_string(id));
    GeDialog dialog;
    ASSERT_TRUE(dialog.LoadDialogResource(id, res));
    CheckPairs(host::DialogToDump(&dialog)["gadgets"], host::GadgetRects(&dialog), &checked);
  }
  // Every dialog was read, pages behind the front one too.
  for (const Pair& p :
       {Pair{"Render engine", 10040}, Pair{"Lights", 10036}, Pair{"Color mapping", 10045},
        Pair{"Lightsmith intensity", 10048}, Pair{"Collection folder", 10089}})
    EXPECT_EQ(checked.count(p), 1u) << p.label;
}

}  // namespace

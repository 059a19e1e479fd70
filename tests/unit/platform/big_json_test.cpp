// Big JSON files load in time that grows in step with their size: an object
// with many parameters and a preferences file with many keys. Their CTest
// timeout only guards against a load that hangs; bench/ measures the speed.
#include <gtest/gtest.h>

#include <string>

#include "host_fixture.h"
#include "host_services.h"
#include "runtime/host_control.h"
#include "runtime/scene_json.h"
#include "scene.h"

namespace {

using testing_support::HostTest;

constexpr int kKeys = 80000;

// {"0": {"type": "int", "value": 0}, "1": {... 3}, ...}: key k holds 3k.
std::string ManyEntries() {
  std::string text = "{";
  for (int k = 0; k < kKeys; ++k)
    text += (k ? ", \"" : "\"") + std::to_string(k) + R"(": {"type": "int", "value": )" +
            std::to_string(3 * k) + "}";
  return text + "}";
}

// The number of keys below kKeys whose value is not 3 times the key.
int WrongValues(const ParamContainer& c) {
  int wrong = 0;
  for (int k = 0; k < kKeys; ++k) wrong += c.GetInt(k, -1) != 3 * k;
  return wrong;
}

class BigJson : public HostTest {};

TEST_F(BigJson, AnObjectWithEightyThousandParametersLoads) {
  const std::string path =
      scratch_.Write("many.json", R"({"format": "c4dhost-document", "version": 1, "objects": [)"
                                  R"({"type": 5140, "name": "many", "parameters": )" +
                                      ManyEntries() + "}]}");
  std::string error;
  Document* doc = host::LoadDocumentFile(path, false, &error);
  ASSERT_NE(doc, nullptr) << error;
  const SceneObject* many = doc->GetFirstObject();
  ASSERT_NE(many, nullptr);
  EXPECT_EQ(many->GetName().ToUtf8(), "many");
  EXPECT_EQ(WrongValues(*many->GetDataContainer()), 0);
  Document::Free(doc);
}

TEST_F(BigJson, PreferencesWithEightyThousandKeysLoad) {
  host::Options o;
  o.prefsFile = scratch_.Write(
      "prefs.json", R"({"format": "c4dhost-preferences", "version": 1, "plugins": {"1000001": )" +
                        ManyEntries() + "}}");
  host::Shutdown();
  StartHost(o);
  const ParamContainer* stored = ReadPluginPrefs(1000001);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->Values().size(), static_cast<size_t>(kKeys));
  EXPECT_EQ(WrongValues(*stored), 0);
}

}  // namespace

// The manager window in-process: collections on disk, stored preferences,
// and a way to answer its modal dialogs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "elvora.h"
#include "plugin_fixture.h"

namespace testing_support {

class ManagerTest : public PluginTest {
 protected:
  void TearDown() override;
  // Writes a set: COLLECTION/FOLDER/FILE with `content` (default: "name=FOLDER").
  void MakeSet(const std::string& collection, const std::string& folder,
               const std::string& file = "set.ibl", const std::string& content = "");
  std::string CollectionPath(const std::string& collection) {
    return scratch_.str() + "/" + collection;
  }
  // Stores preferences with these collections (display name = folder name).
  void StoreCollections(const std::vector<std::string>& collections, int32_t current = 0);
  // Opens the manager in-process (create layout and initialise values).
  void OpenManager();
  // Runs `act` on the next modal dialog that opens.
  void OnNextModal(std::function<void(GeDialog*)> act);
  std::vector<std::string> ListNames();
  std::string Text(int32_t gadget);
  bool Enabled(int32_t gadget);

  // A scene builder for the active document, the current set (an empty one
  // without) and the options as the manager's fields hold them now.
  SceneBuilder Builder() {
    const PresetData* set = dialog_.Record(dialog_.currentPreset);
    return SceneBuilder(GetActiveDocument(), set ? *set : noSet_, dialog_.BuildOptionsFromFields());
  }

  ElvoraDialog dialog_;
  PresetData noSet_;
};

}  // namespace testing_support

/*
 * Fixture helpers for the manager window. They lay out collection folders in the scratch folder
 * and store loader preferences that point at them. They also open the manager dialog
 * asynchronously and read its gadgets back through the host's dumps. TearDown clears a pending
 * modal action and closes the dialog before the plug-in and host shut down.
 */
#include "manager_fixture.h"

#include "ids.h"
#include "runtime/dialog_control.h"
#include "runtime/host_control.h"

namespace testing_support {

void ManagerTest::TearDown() {
  // An action set by OnNextModal that no modal dialog used would otherwise stay set past this
  // test.
  host::SetModalDriver(nullptr);
  if (dialog_.IsOpen()) dialog_.Close();
  // The dialog is closed before this call, because this call shuts the host down.
  PluginTest::TearDown();
}

void ManagerTest::MakeSet(const std::string& collection, const std::string& folder,
                          const std::string& file, const std::string& content) {
  // With no content, MakeSet("a", "Sky") writes a/Sky/set.ibl containing "name=Sky\n".
  scratch_.Write(collection + "/" + folder + "/" + file,
                 content.empty() ? "name=" + folder + "\n" : content);
}

void ManagerTest::StoreCollections(const std::vector<std::string>& collections, int32_t current) {
  ParamContainer prefs(ids::kLoaderPlugin);
  prefs.SetInt(pref::kCollectionCount, static_cast<int32_t>(collections.size()));
  // Each collection is stored under its index 0..n-1, with the folder's full scratch path and its
  // folder name as display name. The current index is stored as given, without being checked
  // against the count.
  for (size_t i = 0; i < collections.size(); ++i) {
    prefs.SetFile(pref::CollectionFolderKey(static_cast<int32_t>(i)),
                  FilePath(CollectionPath(collections[i])));
    prefs.SetString(pref::CollectionNameKey(static_cast<int32_t>(i)), HostString(collections[i]));
  }
  prefs.SetInt(pref::kCurrentCollection, current);
  ASSERT_TRUE(WritePluginPrefs(ids::kLoaderPlugin, prefs, 0));
}

void ManagerTest::OpenManager() {
  ASSERT_TRUE(dialog_.Open(kDialogAsync, ids::kLoaderPlugin));
}

void ManagerTest::OnNextModal(std::function<void(GeDialog*)> act) {
  // The driver clears itself before running the action, so it is used once; a modal that the
  // action itself opens is not handed to it again.
  host::SetModalDriver([act](GeDialog* d) {
    host::SetModalDriver(nullptr);
    act(d);
  });
}

std::vector<std::string> ManagerTest::ListNames() {
  std::vector<std::string> names;
  auto list = host::GadgetToDump(&dialog_, gadget::kSetList);
  // The second column of each list row holds the set's name.
  for (const auto& row : list["rows"]) names.push_back(row[1].get<std::string>());
  return names;
}

std::string ManagerTest::Text(int32_t id) {
  HostString s;
  dialog_.GetString(id, &s);
  return s.ToUtf8();
}

bool ManagerTest::Enabled(int32_t id) {
  return host::GadgetToDump(&dialog_, id)["enabled"].get<bool>();
}

}  // namespace testing_support

// The modal dialog that asks for a new collection's folder and name.
#pragma once

#include <optional>

#include "c4d.h"
#include "collections/collection_entry.h"

class AddCollDialog final : public GeModalDialog {
 public:
  // Opens the dialog and answers the folder and name the person entered, or
  // none when the dialog was cancelled or could not open.
  std::optional<CollectionEntry> Ask();

  bool CreateLayout() override;
  bool InitValues() override;
  bool Command(int32_t id, const ParamContainer& msg) override;

 private:
  std::optional<CollectionEntry> entered_;  // this opening's answer
  PluginResource resource_;
  bool resourceTried_ = false;
  CustomGui* folderChooser_ = nullptr;  // the host's; none when the layout lacks it
};

// The modal dialog that asks for a new collection's folder and name.
#pragma once

#include "c4d.h"

class AddCollDialog final : public GeModalDialog {
 public:
  bool CreateLayout() override;
  bool InitValues() override;
  bool Command(int32_t id, const ParamContainer& msg) override;

  // What the person entered; read after the dialog closed.
  FilePath folder;
  HostString name;
  bool accepted = false;

 private:
  PluginResource resource_;
  bool resourceTried_ = false;
  CustomGui* folderChooser_ = nullptr;  // the host's; none when the layout lacks it
};

// The manager's small modal dialogs besides adding a collection: a set's
// preview and the About box.
#pragma once

#include "c4d.h"
#include "ui/drawn_areas.h"

class PreviewDialog final : public GeModalDialog {
 public:
  bool CreateLayout() override;
  bool Command(int32_t id, const ParamContainer& msg) override;
  // The preview image: kept only when the file exists.
  void SetImage(const FilePath& file);
  void SetName(const HostString& name) { setName_ = name; }

 private:
  PluginResource resource_;
  bool resourceTried_ = false;
  CustomGui* imageGadget_ = nullptr;  // the host's; none when the layout lacks it
  FilePath imagePath_;
  HostString setName_;
};

class AboutDialog final : public GeModalDialog {
 public:
  bool CreateLayout() override;
  bool Command(int32_t id, const ParamContainer& msg) override;

 private:
  AboutBanner banner_;
  HostString versionText_;
  HostString dateText_;
  PluginResource resource_;
  bool resourceTried_ = false;
};

/*
 * Builds the preview dialog and the About dialog from the plug-in's resource file. Each dialog
 * loads its own resources once through LoadLayout and then looks up its gadgets. The preview shows
 * the image and name given to it by SetImage and SetName, so these must be called before its
 * layout is made. Both dialogs close on their close gadget and return false for every other
 * command.
 */
#include "ui/modal_dialogs.h"

#include "elvora_version.h"
#include "ids.h"

namespace {

// The common start of the layout hooks: the plug-in's resources, loaded at
// the first opening, then the dialog's layout.
bool LoadLayout(GeDialog& dialog, PluginResource& resource, bool& tried, int32_t id) {
  // tried is set before Init, so a failed Init is not attempted again at later openings of the
  // same dialog object.
  if (!tried) {
    tried = true;
    resource.Init(PluginFolder());
  }
  return dialog.LoadDialogResource(id, resource, 0);
}

}  // namespace

void PreviewDialog::SetImage(const FilePath& file) {
  // A missing file leaves the path empty, and CreateLayout then sets no image.
  imagePath_ = FileExists(file) ? file : FilePath();
}

bool PreviewDialog::CreateLayout() {
  if (!GeModalDialog::CreateLayout()) return false;
  if (!LoadLayout(*this, resource_, resourceTried_, ids::kPreviewDialog)) {
    ConsolePrint("Elvora Loader: could not load resource file for Preview dialog box.");
    return false;
  }
  imageGadget_ = FindCustomGui(gadget::kPreviewImage, kGuiBitmapButton);
  bool ok = true;
  // Unlike the manager window, a missing thumbnail gadget here makes the layout fail after the
  // title is set.
  if (imageGadget_) {
    if (!imagePath_.IsEmpty()) imageGadget_->SetImageFile(imagePath_);
  } else {
    ConsolePrint("Elvora Loader: error in creating interface, thumbnails will not be visible!");
    ok = false;
  }
  SetTitle(setName_.IsEmpty() ? HostString("Preview") : HostString("Preview of ") + setName_);
  return ok;
}

bool PreviewDialog::Command(int32_t id, const ParamContainer&) {
  // Any other command returns false and is left to the host.
  if (id != gadget::kPreviewClose) return false;
  Close();
  return true;
}

bool AboutDialog::CreateLayout() {
  // The first two digits of the host version pick the suffix. For example, 13061 gives "13" and
  // the suffix " (for Cinema 4D R13)"; other releases get no suffix.
  const HostString version = HostString::FromInt(HostVersion()).Left(2);
  HostString suffix;
  for (const char* release : {"12", "13", "14"})
    if (version == HostString(release))
      suffix = HostString(" (for Cinema 4D R") + version + HostString(")");
  if (!GeModalDialog::CreateLayout()) return false;
  if (!LoadLayout(*this, resource_, resourceTried_, ids::kAboutDialog)) {
    ConsolePrint("Elvora Loader: could not load resource file for About box.");
    return false;
  }
  AttachUserArea(banner_, gadget::kAboutBanner, kUserAreaFlags);
  // Each link is set only when its gadget is found in the layout.
  if (CustomGui* site = FindCustomGui(gadget::kAboutMakerLink, kGuiHyperlink))
    site->SetLinkText("https://quillmark.example/", "Quillmark website");
  if (CustomGui* overview = FindCustomGui(gadget::kAboutFormatLink, kGuiHyperlink))
    overview->SetLinkText("https://quillmark.example/elvora/sets", "Elvora overview");
  versionText_ = HostString("Current version: " ELVORA_VERSION " ") + suffix;
  SetString(gadget::kAboutVersion, versionText_);
  dateText_ = HostString("June 18th 2013");
  SetString(gadget::kAboutNotice,
            HostString("Elvora Loader is made by Quillmark Software. Released ") + dateText_);
  SetTitle("About Elvora Loader");
  return true;
}

bool AboutDialog::Command(int32_t id, const ParamContainer&) {
  if (id != gadget::kAboutClose) return false;
  Close();
  return true;
}

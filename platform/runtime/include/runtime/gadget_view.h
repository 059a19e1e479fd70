// What the window may see of a dialog: its gadgets, read-only. The runtime
// keeps ownership of every gadget; a pointer holds until the dialog's
// layout changes (a group emptied, the dialog closed), so look again then.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ge_dialog.h"
#include "runtime/gadget_kind.h"
#include "user_area.h"

// What a bitmap button shows: RGB bytes, at most the button's size.
struct ButtonPicture {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

struct GadgetState {
  int32_t id = 0;
  GadgetKind kind = GadgetKind::Group;
  HostString label;
  std::string layout;  // groups: vertical, horizontal or columns
  int32_t columns = 0;
  int32_t minWidth = 0, minHeight = 0;
  int32_t parent = 0;             // the group it sits in (0: the dialog)
  std::vector<int32_t> children;  // groups, pages and radio groups
  bool enabled = true;
  bool dynamic = false;  // added at run time
  ParamContainer::Value value;
  double min = 0, max = 0, step = 0;
  uint32_t format = 0;
  std::vector<std::pair<int32_t, HostString>> entries;  // combo and radio entries added by AddChild
  HostString status;                                    // groups: the status line

  // Custom GUIs.
  int32_t guiType = 0;
  std::unique_ptr<CustomGui, void (*)(CustomGui*)> gui{nullptr, nullptr};
  HostString guiName;
  ParamContainer settings;
  FilePath file;
  // Bitmap buttons: a file given to the button waits in `imageFile` until its
  // picture is first needed (ButtonImage), then is decoded at the button's size.
  std::string imageSource;  // the file the image came from, "bitmap", or empty: no image
  std::string imageFile;
  ButtonPicture picture;
  // The size the waiting file's picture will have, read from its header so a
  // layout can place the button without decoding it; 0 until then.
  int32_t waitingWidth = 0, waitingHeight = 0;
  HostString linkTarget, linkLabel;
  NodeLink linked;

  // List views.
  std::vector<int32_t> columnIds;
  std::map<int32_t, ParamContainer> rows;
  std::vector<int32_t> selection;

  // User areas.
  GeUserArea* area = nullptr;
  int32_t areaFlags = 0;
};

struct DialogMenuEntry {
  int32_t id;  // 0 for a separator
  HostString label;
};
struct DialogMenu {
  HostString title;
  std::vector<DialogMenuEntry> entries;
};

namespace host {

const GadgetState* FindGadget(const GeDialog* dialog, int32_t id);
// The gadgets directly in the dialog, in layout order.
const std::vector<int32_t>& TopGadgets(const GeDialog* dialog);
HostString DialogTitle(const GeDialog* dialog);
const std::vector<DialogMenu>& DialogMenus(const GeDialog* dialog);
// kDialogModal or kDialogAsync.
int32_t DialogType(const GeDialog* dialog);
// A bitmap button's picture, decoded now if it waits; none without an
// image or when it cannot be decoded (it then draws as an empty button).
const ButtonPicture* ButtonImage(const GeDialog* dialog, int32_t id);
// Decodes the waiting pictures of these bitmap buttons together, on the
// host's threads for work that waits on files: a screenful of thumbnails
// read from a network share waits for one round trip, not for one each.
void DecodeButtonImages(const GeDialog* dialog, const std::vector<int32_t>& ids);
// The name of the object a link box holds; empty when it holds none or the
// object is gone.
std::string LinkedObjectName(const GadgetState& gadget);

}  // namespace host

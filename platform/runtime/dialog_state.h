// The host's side of dialogs: every gadget's state. Internal to the runtime.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ge_dialog.h"
#include "runtime_state.h"
#include "user_area.h"

// What a bitmap button shows: RGB bytes, at most the button's size.
struct ButtonPicture {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

struct GadgetState {
  int32_t id = 0;
  std::string
      kind;  // group, tabs, page, static, button, checkbox, combobox, radiogroup, radiobutton,
             // textfield, intfield, floatfield, meterfield, listview, userarea, customgui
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

struct DialogState {
  struct MenuEntry {
    int32_t id;  // 0 for a separator
    HostString label;
  };
  struct MenuGroup {
    HostString title;
    std::vector<MenuEntry> entries;
  };

  GeDialog* dialog = nullptr;
  bool open = false;
  int32_t type = 0, pluginId = 0, subId = 0;
  HostString title;
  int32_t resourceId = 0;
  std::map<int32_t, std::unique_ptr<GadgetState>> gadgets;
  std::vector<int32_t> top;  // gadgets directly in the dialog, in layout order
  std::vector<MenuGroup> menus;
  bool menuFinished = false;
  int32_t receivingGroup = 0;
  int32_t nextAnonymous = -1;  // ids for groups the resource leaves unnamed

  static DialogState* Of(const GeDialog* d) { return d->state_; }
  GadgetState* Find(int32_t id) const {
    auto it = gadgets.find(id);
    return it == gadgets.end() ? nullptr : it->second.get();
  }
  void RemoveGadget(int32_t id);
  static CustomGui* MakeGui(GadgetState* g);
  static void DestroyGui(CustomGui* gui);
  static GadgetState* GadgetOf(const CustomGui* gui) { return gui->gadget_; }
};

// Internal to the runtime: the raster behind a user area.
void AttachAreaRaster(GeUserArea& area, GadgetState* gadget, int32_t width, int32_t height);
void DetachAreaRaster(GeUserArea& area);
const BaseBitmap* AreaRaster(const GeUserArea& area);
// Draws the whole area through its DrawMsg hook.
void DrawArea(GeUserArea& area);
// A bitmap button's picture, decoded now if it waits; none without an image
// or when it cannot be decoded (it then draws as an empty button).
const ButtonPicture* ButtonImage(GadgetState* gadget);
// The size of a bitmap button's picture without decoding it: a waiting
// file's size comes from its header (a file that has no readable header is
// dropped, as a failed decode is). 0 x 0 when the button shows no picture.
struct PictureSize {
  int32_t width = 0, height = 0;
  bool operator==(const PictureSize&) const = default;
};
PictureSize ButtonPictureSize(GadgetState* gadget);

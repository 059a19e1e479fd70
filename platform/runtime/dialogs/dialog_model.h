// The host's side of dialogs: the dialog model behind every open dialog.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ge_dialog.h"
#include "ground/service_hooks.h"
#include "runtime/gadget_view.h"
#include "user_area.h"

struct DialogState {
  using MenuEntry = DialogMenuEntry;
  using MenuGroup = DialogMenu;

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

// Reads a dialog's layout resource (JSON text) into `fresh`; false with
// the reason when it is malformed or names another dialog than `id`.
bool ReadDialogLayout(const std::string& text, int32_t id, DialogState* fresh, std::string* error);

// The raster behind a user area.
void AttachAreaRaster(GeUserArea& area, GadgetState* gadget, int32_t width, int32_t height);
void DetachAreaRaster(GeUserArea& area);
const BaseBitmap* AreaRaster(const GeUserArea& area);
// Draws the whole area through its DrawMsg hook.
void DrawArea(GeUserArea& area);
// A bitmap button's picture, decoded now if it waits; none without an image
// or when it cannot be decoded (it then draws as an empty button).
const ButtonPicture* ButtonImage(GadgetState* gadget);
// Decodes the waiting pictures of these bitmap buttons together, on the
// host's threads for work that waits on files. What the console says about
// a picture that is not read comes in the order the files are read; a caller
// that needs the buttons' order reads their sizes first (ButtonPictureSize).
void DecodeButtonImages(const std::vector<GadgetState*>& gadgets);
// The size of a bitmap button's picture without decoding it: a waiting
// file's size comes from its header (a file that has no readable header is
// dropped, as a failed decode is). 0 x 0 when the button shows no picture.
struct PictureSize {
  int32_t width = 0, height = 0;
  bool operator==(const PictureSize&) const = default;
};
PictureSize ButtonPictureSize(GadgetState* gadget);

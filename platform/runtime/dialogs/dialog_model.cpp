// The dialog model: the gadgets behind an open dialog.
#include <algorithm>

#include "dialogs/dialog_model.h"

// The back-pointer lets GadgetOf find the gadget from its GUI. The GUI is freed only by
// DestroyGui.
CustomGui* DialogState::MakeGui(GadgetState* g) {
  auto* gui = new CustomGui();
  gui->gadget_ = g;
  return gui;
}

void DialogState::DestroyGui(CustomGui* gui) {
  delete gui;
}

void DialogState::RemoveGadget(int32_t id) {
  GadgetState* g = Find(id);
  if (!g) return;
  // Iterates over a copy because each recursive call erases the child from this very list.
  for (int32_t child : std::vector<int32_t>(g->children)) RemoveGadget(child);
  if (g->area) DetachAreaRaster(*g->area);
  if (GadgetState* parent = Find(g->parent)) {
    auto& c = parent->children;
    c.erase(std::remove(c.begin(), c.end(), id), c.end());
  } else {
    top.erase(std::remove(top.begin(), top.end(), id), top.end());
  }
  gadgets.erase(id);
}

// The window's read-only view of a dialog's gadgets.
#include "runtime/gadget_view.h"

#include "dialogs/dialog_model.h"
#include "scene/node_state.h"

namespace host {

// Every accessor here passes dialog straight to DialogState::Of without a null check.
const GadgetState* FindGadget(const GeDialog* dialog, int32_t id) {
  return DialogState::Of(dialog)->Find(id);
}

// A reference into the dialog's state, not a copy.
const std::vector<int32_t>& TopGadgets(const GeDialog* dialog) {
  return DialogState::Of(dialog)->top;
}

HostString DialogTitle(const GeDialog* dialog) {
  return DialogState::Of(dialog)->title;
}

const std::vector<DialogMenu>& DialogMenus(const GeDialog* dialog) {
  return DialogState::Of(dialog)->menus;
}

int32_t DialogType(const GeDialog* dialog) {
  return DialogState::Of(dialog)->type;
}

// An unknown id answers null instead of reaching the global ButtonImage.
const ButtonPicture* ButtonImage(const GeDialog* dialog, int32_t id) {
  GadgetState* gadget = DialogState::Of(dialog)->Find(id);
  return gadget ? ::ButtonImage(gadget) : nullptr;
}

// Every id is looked up first and the whole batch goes to the global decoder in the same order; an
// unknown id goes in as a null entry rather than being dropped.
void DecodeButtonImages(const GeDialog* dialog, const std::vector<int32_t>& ids) {
  DialogState* state = DialogState::Of(dialog);
  std::vector<GadgetState*> gadgets;
  gadgets.reserve(ids.size());
  for (int32_t id : ids) gadgets.push_back(state->Find(id));
  ::DecodeButtonImages(gadgets);
}

// A serial of zero means no link and skips the lookup; an empty string comes back both then and
// when no node has that serial.
std::string LinkedObjectName(const GadgetState& gadget) {
  const NodeState* node = gadget.linked.serial ? FindSerial(gadget.linked.serial) : nullptr;
  return node ? node->name.ToUtf8() : std::string();
}

}  // namespace host

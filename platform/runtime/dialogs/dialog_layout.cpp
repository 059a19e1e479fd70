// Dialog layout resources: a dialog's gadgets read from its JSON file.
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "dialogs/dialog_model.h"
#include "json/json_number.h"
#include "json/json_parse.h"

namespace {

// Must run after the label is read, because Label kinds copy it. An integer field also gets a
// range of INT32_MIN+1 to INT32_MAX with step 1, which UserSetValue clamps to.
void DefaultValue(GadgetState& g) {
  switch (KindInfo(g.kind).value) {
    case GadgetValue::None:
      break;
    case GadgetValue::Bool:
      g.value = false;
      break;
    case GadgetValue::Int:
      g.value = int32_t{0};
      break;
    case GadgetValue::Double:
      g.value = 0.0;
      break;
    case GadgetValue::Text:
      g.value = HostString();
      break;
    case GadgetValue::Label:
      g.value = g.label;
      break;
  }
  if (g.kind == GadgetKind::IntField) {
    g.min = INT32_MIN + 1.0;
    g.max = INT32_MAX;
    g.step = 1;
  }
}

// Sizes and column counts past these make no sense on a screen, and would
// make the picture of the dialog (and a user area's raster) overflow.
constexpr int64_t kMostPixels = 4000;
constexpr int64_t kMostColumns = 100;

// The dialog's own id and each gadget id are read through this.
int32_t GadgetId(const nlohmann::json& j) {
  return host::WholeNumber(j, "id", 0);
}

// Reads one layout node and the nodes below it into the dialog.
void ReadNode(DialogState& d, const nlohmann::json& j, int32_t parent, std::vector<int32_t>& into) {
  // Each call reads one node, stores it in `d`, and then recurses into its children. Nesting depth
  // follows the JSON, which ReadDialogLayout bounds before any node is read.
  auto g = std::make_unique<GadgetState>();
  const std::string kindName = j.at("kind").get<std::string>();
  if (!KindFromName(kindName, &g->kind))
    throw std::invalid_argument("unknown gadget kind " + kindName);
  const bool container = KindInfo(g->kind).holdsGadgets;
  if (j.contains("id")) {
    g->id = GadgetId(j);
  } else if (!KindInfo(g->kind).needsId) {
    // Unnamed groups get -1, -2 and so on. A clash with an explicit negative id is caught by the
    // duplicate check below.
    g->id = d.nextAnonymous--;
  } else {
    throw std::invalid_argument("a " + kindName + " gadget needs an id");
  }
  // Ids are unique across the whole dialog, not just among siblings, because `d` holds every
  // gadget read so far.
  if (d.Find(g->id))
    throw std::invalid_argument("gadget id " + std::to_string(g->id) + " is used twice");
  g->label = HostString(j.value("label", std::string()));
  g->layout = j.value("layout", std::string("vertical"));
  g->columns = host::WholeNumber(j, "columns", 0, 0, kMostColumns);
  g->minWidth = host::WholeNumber(j, "minWidth", 0, 0, kMostPixels);
  g->minHeight = host::WholeNumber(j, "minHeight", 0, 0, kMostPixels);
  g->parent = parent;
  if (g->kind == GadgetKind::CustomGui) {
    if (!j.contains("type")) throw std::invalid_argument("a customgui gadget needs a type");
    g->guiType = host::WholeNumber(j, "type", 0);
    if (g->guiType != kGuiFileName && g->guiType != kGuiBitmapButton &&
        g->guiType != kGuiHyperlink && g->guiType != kGuiLinkBox)
      throw std::invalid_argument("unknown custom GUI type " + std::to_string(g->guiType));
    // The GUI is freed through DialogState::DestroyGui when the gadget is destroyed.
    g->gui = {DialogState::MakeGui(g.get()), [](CustomGui* p) { DialogState::DestroyGui(p); }};
  }
  DefaultValue(*g);
  int32_t id = g->id;
  GadgetState* raw = g.get();
  // The gadget is stored before its children are read, so `raw` stays valid (the map keeps the
  // pointee) and a child reusing this id is rejected.
  d.gadgets[id] = std::move(g);
  into.push_back(id);
  if (container && j.contains("children")) {
    for (const auto& c : j["children"]) {
      const std::string kind = c.at("kind").get<std::string>();
      if (raw->kind == GadgetKind::Tabs && kind != KindName(GadgetKind::Page))
        throw std::invalid_argument("a page group holds pages only");
      if (raw->kind == GadgetKind::RadioGroup && kind != KindName(GadgetKind::RadioButton))
        throw std::invalid_argument("a radio group holds radio buttons only");
      ReadNode(d, c, id, raw->children);
    }
  }
  // A page group or radio group starts with its first child chosen. Its value is that child's id.
  if (raw->kind == GadgetKind::Tabs && !raw->children.empty()) raw->value = raw->children.front();
  if (raw->kind == GadgetKind::RadioGroup && !raw->children.empty())
    raw->value = raw->children.front();
}

}  // namespace

// On failure, gadgets read before the error stay in `fresh`.
bool ReadDialogLayout(const std::string& text, int32_t id, DialogState* fresh, std::string* error) {
  // Gadgets are read one call per level: the nesting is bounded first.
  std::string why;
  const nlohmann::json j = host::ParseBounded(text, &why);
  if (j.is_discarded()) {
    *error = why;
    return false;
  }
  try {
    if (!j.is_object()) throw std::invalid_argument("not a JSON object");
    if (!j.contains("id")) throw std::invalid_argument("the file names no dialog");
    if (GadgetId(j) != id) throw std::invalid_argument("the file names another dialog");
    // Top-level nodes get parent 0 and are appended to `top` in file order.
    for (const auto& node : j.at("layout")) ReadNode(*fresh, node, 0, fresh->top);
  } catch (const std::exception& e) {
    *error = e.what();
    return false;
  }
  return true;
}

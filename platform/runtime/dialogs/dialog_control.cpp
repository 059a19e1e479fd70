// A person's actions on dialogs, and the dialog dump.
#include "runtime/dialog_control.h"

#include <cmath>

#include "dialogs/dialog_model.h"
#include "runtime/container_json.h"
#include "runtime/exact_numbers.h"
#include "runtime/json_bytes.h"
#include "scene/node_state.h"

namespace host {
namespace {

using Json = nlohmann::ordered_json;

// Always returns false, so a caller can write `return Fail(...)`; the text is stored only when
// `error` is not null.
bool Fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

// Names the entries a person may choose, so a wrong value can be put right.
std::string EntryList(const GadgetState& g) {
  // For entries {1, "Red"} and {2, "Blue"} the result reads `its entries are 1 "Red", 2 "Blue"`,
  // which is appended to a combo box error.
  if (g.entries.empty()) return "it has no entries";
  std::string list = "its entries are";
  for (size_t i = 0; i < g.entries.size(); ++i)
    list += (i == 0 ? " " : ", ") + std::to_string(g.entries[i].first) + " \"" +
            g.entries[i].second.ToUtf8() + "\"";
  return list;
}

// A null dialog gives null here, so callers that go through this see "no gadget" rather than
// dereferencing a missing dialog.
GadgetState* Gadget(const GeDialog* d, int32_t id) {
  return d ? DialogState::Of(d)->Find(id) : nullptr;
}

// Answers true whatever the dialog's Command hook does, so each User* action reports success once
// the gadget state has been changed.
bool RunCommand(GeDialog* d, int32_t id, const ParamContainer& msg) {
  d->Command(id, msg);
  return true;
}

// Entries with id 0 are separators (DialogToDump writes them as "-"), so id 0 never matches even
// when a separator carries it.
bool MenuHas(const DialogState* s, int32_t id) {
  for (const auto& m : s->menus)
    for (const auto& e : m.entries)
      if (e.id == id && id != 0) return true;
  return false;
}

// A double that is infinite or NaN is written as a string such as "inf", because JSON numbers
// cannot hold it. Any other alternative, including monostate, becomes null.
Json ValueJson(const ParamContainer::Value& v) {
  if (const bool* b = std::get_if<bool>(&v)) return *b;
  if (const int32_t* i = std::get_if<int32_t>(&v)) return *i;
  if (const double* d = std::get_if<double>(&v))
    return std::isfinite(*d) ? Json(*d) : Json(std::to_string(*d));
  if (const HostString* s = std::get_if<HostString>(&v)) return s->ToUtf8();
  if (const FilePath* f = std::get_if<FilePath>(&v)) return BytesToJson(f->Path());
  return nullptr;
}

// Builds the gadget's JSON and recurses into its children through `s`. Every child id must be
// found in `s`, since the result of Find is dereferenced.
Json GadgetJson(const DialogState* s, const GadgetState* g) {
  Json j;
  j["id"] = g->id;
  j["kind"] = KindName(g->kind);
  if (!g->label.IsEmpty()) j["label"] = g->label.ToUtf8();
  // A static text shows its label until the program sets another text.
  const HostString* text = std::get_if<HostString>(&g->value);
  // DefaultValue starts a Static's value as its label, so while the two are equal no "value" key
  // is written.
  bool labelOnly = g->kind == GadgetKind::Static && text && *text == g->label;
  if (!std::holds_alternative<std::monostate>(g->value) && !labelOnly)
    j["value"] = ValueJson(g->value);
  j["enabled"] = g->enabled;
  if (g->dynamic) j["added"] = true;
  if (g->kind == GadgetKind::ComboBox || g->kind == GadgetKind::RadioGroup) {
    Json entries = Json::array();
    for (const auto& [value, label] : g->entries)
      entries.push_back(Json::array({value, label.ToUtf8()}));
    j["entries"] = entries;
  }
  if (!g->status.IsEmpty()) j["status"] = g->status.ToUtf8();
  if (g->kind == GadgetKind::CustomGui) {
    Json gui;
    gui["type"] = g->guiType;
    switch (g->guiType) {
      case kGuiFileName:
        gui["file"] = BytesToJson(g->file.Path());
        break;
      case kGuiBitmapButton:
        // A bitmap button without an image source gets an explicit null rather than an empty
        // string.
        gui["image"] = g->imageSource.empty() ? Json(nullptr) : Json(BytesToJson(g->imageSource));
        if (g->settings.Has(kBitmapButtonTooltip))
          gui["tooltip"] = g->settings.GetString(kBitmapButtonTooltip).ToUtf8();
        // Border and button flags are written only for gadgets added while the dialog runs, not
        // for ones read from the layout.
        if (g->dynamic) {
          gui["border"] = g->settings.GetInt(kBitmapButtonBorder);
          gui["button"] = g->settings.GetBool(kBitmapButtonIsButton);
        }
        break;
      case kGuiHyperlink:
        gui["target"] = g->linkTarget.ToUtf8();
        gui["text"] = g->linkLabel.ToUtf8();
        break;
      case kGuiLinkBox: {
        // A serial of 0 means nothing is linked. A serial whose node is gone also yields null.
        const NodeState* n = g->linked.serial ? FindSerial(g->linked.serial) : nullptr;
        gui["object"] = n ? Json(n->name.ToUtf8()) : Json(nullptr);
        break;
      }
    }
    j["gui"] = gui;
  }
  if (g->kind == GadgetKind::ListView) {
    Json rows = Json::array();
    for (const auto& [row, data] : g->rows)
      rows.push_back(Json::array({row, data.GetString(kListColumnName).ToUtf8()}));
    j["rows"] = rows;
    j["selection"] = g->selection;
  }
  if (g->kind == GadgetKind::UserArea) j["attached"] = g->area != nullptr;
  if (!g->children.empty()) {
    Json children = Json::array();
    for (int32_t c : g->children) children.push_back(GadgetJson(s, s->Find(c)));
    j["children"] = children;
  }
  return j;
}

}  // namespace

// Parses `text` by the gadget's kind and stores it, then sends the dialog a command with an empty
// container. Every rejection happens before the store, so a failed call leaves the value
// unchanged. A check box accepts true/on/1 or false/off/0.
bool UserSetValue(GeDialog* d, int32_t id, const std::string& text, std::string* error) {
  GadgetState* g = Gadget(d, id);
  if (!g) return Fail(error, "the dialog has no gadget " + std::to_string(id));
  if (!g->enabled) return Fail(error, "gadget " + std::to_string(id) + " is disabled");
  const GadgetKind k = g->kind;
  if (k == GadgetKind::CheckBox) {
    if (text == "true" || text == "on" || text == "1")
      g->value = true;
    else if (text == "false" || text == "off" || text == "0")
      g->value = false;
    else
      return Fail(error, "a check box takes true or false, not \"" + text + "\"");
  } else if (k == GadgetKind::ComboBox) {
    int32_t v = 0;
    if (!ReadExactInt(text, &v))
      return Fail(error, "a combo box takes an entry's value, not \"" + text + "\"");
    bool known = false;
    // Scans every entry, so duplicate entry values are accepted as long as one matches.
    for (const auto& e : g->entries) known |= e.first == v;
    if (!known)
      return Fail(error, "combo box " + std::to_string(id) + " has no entry " + text + "; " +
                             EntryList(*g));
    g->value = v;
  } else if (k == GadgetKind::RadioGroup || k == GadgetKind::Tabs) {
    int32_t v = 0;
    // A radio group's or page group's value is the id of one of its children, not an index.
    if (!ReadExactInt(text, &v) ||
        std::find(g->children.begin(), g->children.end(), v) == g->children.end())
      return Fail(error, "gadget " + std::to_string(id) + " has no choice " + text);
    g->value = v;
  } else if (k == GadgetKind::IntField) {
    int32_t v = 0;
    if (!ReadExactInt(text, &v))
      return Fail(error, "an integer field takes a whole number, not \"" + text + "\"");
    // The clamp bound is max(min, max) because std::clamp needs lo <= hi. With min 0 and max 10,
    // "25" is stored as 10.
    g->value = static_cast<int32_t>(std::clamp<double>(v, g->min, std::max(g->min, g->max)));
  } else if (k == GadgetKind::FloatField || k == GadgetKind::MeterField) {
    double v = 0;
    if (!ReadExactDouble(text, &v))
      return Fail(error, "a number field takes a number, not \"" + text + "\"");
    // The value is clamped only when the range is non-empty. With min 0 and max 1, "2.5" becomes
    // 1; with min and max both 0 it is stored as given.
    g->value = g->max > g->min ? std::clamp(v, g->min, g->max) : v;
  } else if (k == GadgetKind::TextField) {
    g->value = HostString(text);
  } else if (k == GadgetKind::CustomGui && g->guiType == kGuiFileName) {
    // A file name GUI keeps its path in `file`, not in `value`.
    g->file = FilePath(text);
  } else {
    return Fail(error, "gadget " + std::to_string(id) + " (" + KindName(k) + ") takes no value");
  }
  return RunCommand(d, id, ParamContainer());
}

// The null check on `d` is needed here because the menu lookup below reads the dialog state
// directly.
bool UserPress(GeDialog* d, int32_t id, std::string* error) {
  if (!d) return Fail(error, "no dialog is open");
  GadgetState* g = Gadget(d, id);
  if (g) {
    bool pressable = g->kind == GadgetKind::Button ||
                     (g->kind == GadgetKind::CustomGui && g->guiType == kGuiBitmapButton);
    if (!pressable)
      return Fail(
          error, "gadget " + std::to_string(id) + " (" + KindName(g->kind) + ") cannot be pressed");
    if (!g->enabled) return Fail(error, "gadget " + std::to_string(id) + " is disabled");
    return RunCommand(d, id, ParamContainer());
  }
  // Menu entries are searched only when no gadget has the id, so a gadget sharing an id with a
  // menu entry takes precedence.
  if (MenuHas(DialogState::Of(d), id)) return RunCommand(d, id, ParamContainer());
  return Fail(error, "the dialog has no button or menu entry " + std::to_string(id));
}

// Replaces the whole selection with the one row, then tells the dialog which row was selected.
bool UserSelectRow(GeDialog* d, int32_t id, int32_t row, std::string* error) {
  GadgetState* g = Gadget(d, id);
  if (!g || g->kind != GadgetKind::ListView)
    return Fail(error, "the dialog has no list view " + std::to_string(id));
  if (!g->rows.count(row))
    return Fail(error, "list view " + std::to_string(id) + " has no row " + std::to_string(row));
  g->selection = {row};
  ParamContainer msg;
  msg.SetInt(kListMessageKey, kListRowSelected);
  msg.SetInt(kListRow, row);
  return RunCommand(d, id, msg);
}

bool UserDropObject(GeDialog* d, int32_t id, const std::string& name, std::string* error) {
  GadgetState* g = Gadget(d, id);
  // Checks only guiType, so the gadget is expected to be a custom GUI of the link box type.
  if (!g || g->guiType != kGuiLinkBox)
    return Fail(error, "the dialog has no link box " + std::to_string(id));
  Document* doc = GetActiveDocument();
  SceneObject* obj = doc ? doc->SearchObject(HostString(name)) : nullptr;
  if (!obj) return Fail(error, "the document has no object named \"" + name + "\"");
  // Looks the object up by name in the active document; the first match from SearchObject becomes
  // the link.
  g->linked = obj->GetLink();
  return RunCommand(d, id, ParamContainer());
}

// Gives false for a null dialog; otherwise it passes on Close's answer.
bool UserClose(GeDialog* d) {
  return d && d->Close();
}

// `d` must not be null, since its state is read directly.
int32_t DialogPluginId(const GeDialog* d) {
  return DialogState::Of(d)->pluginId;
}
int32_t DialogResourceId(const GeDialog* d) {
  return DialogState::Of(d)->resourceId;
}

// Top-level gadgets are written in layout order, and nested ones through GadgetJson's recursion.
// Each menu is a title followed by entries, where "-" stands for a separator.
Json DialogToDump(const GeDialog* d) {
  const DialogState* s = DialogState::Of(d);
  Json j;
  j["resource"] = s->resourceId;
  j["plugin"] = s->pluginId;
  j["open"] = s->open;
  j["title"] = s->title.ToUtf8();
  Json menus = Json::array();
  for (const auto& m : s->menus) {
    Json entries = Json::array();
    for (const auto& e : m.entries)
      entries.push_back(e.id == 0 ? Json("-") : Json::array({e.id, e.label.ToUtf8()}));
    menus.push_back({{"title", m.title.ToUtf8()}, {"entries", entries}});
  }
  j["menus"] = menus;
  Json gadgets = Json::array();
  for (int32_t id : s->top) gadgets.push_back(GadgetJson(s, s->Find(id)));
  j["gadgets"] = gadgets;
  return j;
}

// An id with no gadget gives null rather than failing.
Json GadgetToDump(const GeDialog* d, int32_t id) {
  const DialogState* s = DialogState::Of(d);
  const GadgetState* g = s->Find(id);
  return g ? GadgetJson(s, g) : Json(nullptr);
}

// Null when there is no such gadget or no user area attached to it.
const BaseBitmap* UserAreaRaster(const GeDialog* d, int32_t id) {
  GadgetState* g = Gadget(d, id);
  return g && g->area ? AreaRaster(*g->area) : nullptr;
}

}  // namespace host

// Dialogs: opening and closing, menus and gadgets.
#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>

#include "dialogs/dialog_model.h"
#include "host_services.h"
#include "json/json_number.h"
#include "os/os.h"
#include "runtime/dialog_control.h"
#include "runtime/image_library.h"
#include "scene/node_state.h"

namespace {

// Every open dialog in opening order: Open appends to it, and Close, the forced close and the
// destructor remove it.
std::vector<GeDialog*>& OpenList() {
  static std::vector<GeDialog*> open;
  return open;
}

// The modal driver installed by SetModalDriver; empty until one is set, and then modal dialogs
// close at once.
host::ModalDriver& Driver() {
  static host::ModalDriver driver;
  return driver;
}

}  // namespace

GeDialog::GeDialog() : state_(new DialogState()) {
  state_->dialog = this;
}

// Leaving the open list first means OpenDialogs never returns a deleted dialog; every user area
// loses its raster before the state that refers to it is freed.
GeDialog::~GeDialog() {
  auto& open = OpenList();
  open.erase(std::remove(open.begin(), open.end(), this), open.end());
  for (auto& [id, g] : state_->gadgets)
    if (g->area) DetachAreaRaster(*g->area);
  delete state_;
}

// Position and size are ignored. CreateLayout and InitValues run before the dialog is marked open
// or listed, so when either fails the dialog stays closed and off the list. Once listed, a modal
// driver finds it among OpenDialogs.
bool GeDialog::Open(int32_t type, int32_t pluginId, int32_t, int32_t, int32_t, int32_t,
                    int32_t subId) {
  if (state_->open) return true;  // already open: brought to the front
  state_->type = type;
  state_->pluginId = pluginId;
  state_->subId = subId;
  if (!CreateLayout()) return false;
  if (!InitValues()) return false;
  state_->open = true;
  OpenList().push_back(this);
  if (type == kDialogModal) {
    // A copy: the driver may replace itself while it runs.
    if (host::ModalDriver driver = Driver()) driver(this);
    // Headless, a modal dialog nobody answers is closed as if the user
    // pressed its close button; one that refuses to close is closed anyway.
    if (state_->open && !Close()) {
      // The forced close repeats Close's steps without asking AskClose.
      state_->open = false;
      auto& open = OpenList();
      open.erase(std::remove(open.begin(), open.end(), this), open.end());
      DestroyWindow();
    }
  }
  return true;
}

// Returns false when the dialog is not open or AskClose refuses; otherwise it leaves the open list
// and DestroyWindow runs.
bool GeDialog::Close() {
  if (!state_->open) return false;
  if (AskClose()) return false;
  state_->open = false;
  auto& open = OpenList();
  open.erase(std::remove(open.begin(), open.end(), this), open.end());
  DestroyWindow();
  return true;
}

bool GeDialog::IsOpen() const {
  return state_->open;
}

// The base hooks accept everything: layout and values succeed, commands and messages are taken,
// AskClose never refuses, and Timer and DestroyWindow do nothing.
bool GeDialog::CreateLayout() {
  return true;
}
bool GeDialog::InitValues() {
  return true;
}
bool GeDialog::Command(int32_t, const ParamContainer&) {
  return true;
}
bool GeDialog::AskClose() {
  return false;
}
bool GeDialog::CoreMessage(int32_t, const ParamContainer&) {
  return true;
}
void GeDialog::Timer(const ParamContainer&) {}
void GeDialog::DestroyWindow() {}
int32_t GeDialog::Message(const ParamContainer&, ParamContainer&) {
  return 0;
}

// The position and size are passed on but unused; the plug-in and sub ids are 0.
bool GeModalDialog::Open(int32_t x, int32_t y, int32_t w, int32_t h) {
  return GeDialog::Open(kDialogModal, 0, x, y, w, h, 0);
}

// Reads dialogs/<id>.json under the resource folder, so id 12 reads dialogs/12.json. A missing
// file fails silently; an unreadable or malformed one also prints a line.
bool GeDialog::LoadDialogResource(int32_t id, const PluginResource& resource, int32_t) {
  if (!resource.IsLoaded()) return false;
  std::string path =
      (resource.Folder() + FilePath("dialogs") + FilePath(std::to_string(id) + ".json")).Path();
  std::string text;
  std::string why;
  if (!host::os::ReadWholeFile(path, &text, &why)) {
    // A plug-in may ask for a layout it does not ship; anything else under
    // the resource's name is a broken install worth a line.
    if (host::os::TypeOf(path) != host::os::EntryType::None || host::os::IsSymbolicLink(path))
      ConsolePrint(HostString("Host: the dialog resource " + path + " cannot be read: " + why));
    return false;
  }
  // The layout is parsed into a separate state, so a malformed file leaves the current gadgets
  // untouched.
  DialogState fresh;
  fresh.dialog = this;
  std::string error;
  if (!ReadDialogLayout(text, id, &fresh, &error)) {
    ConsolePrint(HostString("Host: the dialog resource " + path + " is malformed: " + error));
    return false;
  }
  // The new layout replaces the old one; user areas are attached anew.
  for (auto& [gid, g] : state_->gadgets)
    if (g->area) DetachAreaRaster(*g->area);
  // Only gadgets, top order and the anonymous id counter are replaced; title, menus and the open
  // flag stay. Resetting `receivingGroup` sends later run-time gadgets to the dialog's top level.
  state_->gadgets = std::move(fresh.gadgets);
  state_->top = std::move(fresh.top);
  state_->nextAnonymous = fresh.nextAnonymous;
  state_->resourceId = id;
  state_->receivingGroup = 0;
  return true;
}

void GeDialog::SetTitle(const HostString& title) {
  state_->title = title;
}

// Menus are built in order: MenuSubBegin opens a group, and strings and separators go into the
// last group opened, or are dropped when none has been. MenuSubEnd does nothing, so entries after
// it still join that group.
void GeDialog::MenuFlushAll() {
  state_->menus.clear();
  state_->menuFinished = false;
}
void GeDialog::MenuSubBegin(const HostString& title) {
  state_->menus.push_back({title, {}});
}
void GeDialog::MenuSubEnd() {}
void GeDialog::MenuAddString(int32_t id, const HostString& label) {
  if (!state_->menus.empty()) state_->menus.back().entries.push_back({id, label});
}
void GeDialog::MenuAddSeparator() {
  if (!state_->menus.empty()) state_->menus.back().entries.push_back({0, HostString()});
}
void GeDialog::MenuFinished() {
  state_->menuFinished = true;
}

// Only combo boxes and radio groups take entries; they are appended in call order, and repeated
// values are kept.
bool GeDialog::AddChild(int32_t id, int32_t value, const HostString& label) {
  GadgetState* g = state_->Find(id);
  if (!g || (g->kind != GadgetKind::ComboBox && g->kind != GadgetKind::RadioGroup)) return false;
  g->entries.emplace_back(value, label);
  return true;
}

bool GeDialog::FreeChildren(int32_t id) {
  GadgetState* g = state_->Find(id);
  if (!g || (g->kind != GadgetKind::ComboBox && g->kind != GadgetKind::RadioGroup)) return false;
  g->entries.clear();
  return true;
}

bool GeDialog::SetBool(int32_t id, bool value) {
  GadgetState* g = state_->Find(id);
  if (!g) return false;
  g->value = value;
  return true;
}

// An int value counts as true when nonzero; any other kind reads as false. False is returned only
// for an unknown id.
bool GeDialog::GetBool(int32_t id, bool* value) const {
  GadgetState* g = state_->Find(id);
  if (!g) return false;
  if (const bool* b = std::get_if<bool>(&g->value))
    *value = *b;
  else if (const int32_t* i = std::get_if<int32_t>(&g->value))
    *value = *i != 0;
  else
    *value = false;
  return true;
}

// The range is stored for every gadget but the value is clamped only for int fields. Using
// max(min, max) as the upper bound keeps std::clamp valid when max < min: min 5, max 2 clamps to
// [5, 5], giving 5.
bool GeDialog::SetInt32(int32_t id, int32_t value, int32_t min, int32_t max, int32_t step) {
  GadgetState* g = state_->Find(id);
  if (!g) return false;
  g->min = min;
  g->max = max;
  g->step = step;
  if (g->kind == GadgetKind::IntField) value = std::clamp(value, min, std::max(min, max));
  g->value = value;
  return true;
}

// Doubles are truncated toward zero: 2.9 reads as 2 and -2.9 as -2. Strings read as 0.
bool GeDialog::GetInt32(int32_t id, int32_t* value) const {
  GadgetState* g = state_->Find(id);
  if (!g) return false;
  if (const int32_t* i = std::get_if<int32_t>(&g->value))
    *value = *i;
  else if (const bool* b = std::get_if<bool>(&g->value))
    *value = *b ? 1 : 0;
  else if (const double* d = std::get_if<double>(&g->value))
    *value = static_cast<int32_t>(*d);
  else
    *value = 0;
  return true;
}

// Unlike SetInt32, the value is clamped whatever the gadget kind, with the same guard for max <
// min.
bool GeDialog::SetFloat(int32_t id, double value, double min, double max, double step,
                        uint32_t format) {
  GadgetState* g = state_->Find(id);
  if (!g) return false;
  g->min = min;
  g->max = max;
  g->step = step;
  g->format = format;
  g->value = std::clamp(value, min, std::max(min, max));
  return true;
}

// Ints widen to double, while bools and strings read as 0.0.
bool GeDialog::GetFloat(int32_t id, double* value) const {
  GadgetState* g = state_->Find(id);
  if (!g) return false;
  if (const double* d = std::get_if<double>(&g->value))
    *value = *d;
  else if (const int32_t* i = std::get_if<int32_t>(&g->value))
    *value = *i;
  else
    *value = 0.0;
  return true;
}

// A meter is a float gadget with its own format value; the step is stored as given.
bool GeDialog::SetMeter(int32_t id, double value, double min, double max, double step) {
  return SetFloat(id, value, min, max, step, 0x6D657472 /* 'metr' */);
}

bool GeDialog::SetString(int32_t id, const HostString& value) {
  GadgetState* g = state_->Find(id);
  if (!g) return false;
  g->value = value;
  return true;
}

// A value of any other kind reads as an empty string.
bool GeDialog::GetString(int32_t id, HostString* value) const {
  GadgetState* g = state_->Find(id);
  if (!g) return false;
  const HostString* s = std::get_if<HostString>(&g->value);
  *value = s ? *s : HostString();
  return true;
}

bool GeDialog::Enable(int32_t id, bool on) {
  GadgetState* g = state_->Find(id);
  if (!g) return false;
  g->enabled = on;
  return true;
}

// Only groups and pages can be flushed. The loop walks a copy of the child list, so it does not
// depend on what RemoveGadget does to that list. The group then becomes the receiving group, so
// the following AddCustomGui calls land in it.
bool GeDialog::LayoutFlushGroup(int32_t id) {
  GadgetState* g = state_->Find(id);
  if (!g || (g->kind != GadgetKind::Group && g->kind != GadgetKind::Page)) return false;
  for (int32_t child : std::vector<int32_t>(g->children)) state_->RemoveGadget(child);
  state_->receivingGroup = id;
  return true;
}

// Reports only whether the id exists; nothing is laid out again.
bool GeDialog::LayoutChanged(int32_t id) {
  return state_->Find(id) != nullptr;
}

CustomGui* GeDialog::AddCustomGui(int32_t id, int32_t type, const HostString& name, int32_t,
                                  int32_t minWidth, int32_t minHeight,
                                  const ParamContainer& settings) {
  // Gadgets added at run time mostly come in rising ids (a list's
  // thumbnails): one after the last is placed without a search.
  auto& gadgets = state_->gadgets;
  // Ids 1 to 5 present: adding 6 uses end() as the hint without a search, while adding 3 finds the
  // existing 3 and is refused.
  const auto at =
      gadgets.empty() || gadgets.rbegin()->first < id ? gadgets.end() : gadgets.lower_bound(id);
  if (at != gadgets.end() && at->first == id) return nullptr;
  // Only file names, bitmap buttons, hyperlinks and link boxes are supported; any other type gives
  // null.
  if (type != kGuiFileName && type != kGuiBitmapButton && type != kGuiHyperlink &&
      type != kGuiLinkBox)
    return nullptr;
  auto g = std::make_unique<GadgetState>();
  g->id = id;
  g->kind = GadgetKind::CustomGui;
  g->guiType = type;
  g->guiName = name;
  g->minWidth = minWidth;
  g->minHeight = minHeight;
  g->settings = settings;
  g->dynamic = true;
  g->gui = {DialogState::MakeGui(g.get()), [](CustomGui* p) { DialogState::DestroyGui(p); }};
  // A receiving group that no longer exists, or 0, puts the gadget at the dialog's top level.
  g->parent = state_->receivingGroup;
  if (GadgetState* group = state_->Find(g->parent))
    group->children.push_back(id);
  else
    state_->top.push_back(id);
  // The pointer is taken before `g` is moved into the map.
  CustomGui* gui = g->gui.get();
  gadgets.emplace_hint(at, id, std::move(g));
  return gui;
}

CustomGui* GeDialog::FindCustomGui(int32_t id, int32_t type) {
  GadgetState* g = state_->Find(id);
  return g && g->gui && g->guiType == type ? g->gui.get() : nullptr;
}

// Another area already on this gadget loses its raster first. The raster is at least 1 x 1, so a
// minimum width of 0 gives width 1. The area is then initialised and drawn once.
bool GeDialog::AttachUserArea(GeUserArea& area, int32_t id, int32_t flags) {
  GadgetState* g = state_->Find(id);
  if (!g || g->kind != GadgetKind::UserArea) return false;
  if (g->area && g->area != &area) DetachAreaRaster(*g->area);
  g->area = &area;
  g->areaFlags = flags;
  AttachAreaRaster(area, g, std::max(1, g->minWidth), std::max(1, g->minHeight));
  area.Init();
  DrawArea(area);
  return true;
}

// Any existing gadget id is accepted, not only groups; the text is stored on the gadget and
// logged.
bool GeDialog::SendStatus(int32_t groupId, const ParamContainer& msg) {
  GadgetState* g = state_->Find(groupId);
  if (!g || msg.GetId() != kStatusMessage) return false;
  g->status = msg.GetString(kStatusText);
  host::internal::LogStatus(groupId, g->status.ToUtf8());
  return true;
}

namespace host {
// Open copies the driver before running it, so replacing it from inside a running driver is
// allowed.
void SetModalDriver(ModalDriver driver) {
  Driver() = std::move(driver);
}
// Returns a copy, so callers may open or close dialogs while walking the result.
std::vector<GeDialog*> OpenDialogs() {
  return OpenList();
}
}  // namespace host

// Dialogs: opening and closing, layout resources, menus and gadgets.
#include <algorithm>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "dialog_control.h"
#include "dialog_state.h"
#include "host_control.h"
#include "host_services.h"
#include "image_library.h"
#include "json_number.h"
#include "node_state.h"

namespace {

// Dialogs currently open, in the order they opened; Open adds, and Close, the forced close and the
// destructor remove.
std::vector<GeDialog*>& OpenList() {
  static std::vector<GeDialog*> open;
  return open;
}

// The modal driver lives here until SetModalDriver replaces it; while it is empty, modal dialogs
// aren't run by anything.
host::ModalDriver& Driver() {
  static host::ModalDriver driver;
  return driver;
}

// Every kind a layout node may name; ReadNode refuses any other.
const std::vector<std::string> kKinds = {"group",       "tabs",      "page",     "static",
                                         "button",      "checkbox",  "combobox", "radiogroup",
                                         "radiobutton", "textfield", "intfield", "floatfield",
                                         "meterfield",  "listview",  "userarea", "customgui"};

// Sets each kind's starting value; kinds not named here keep whatever value GadgetState starts
// with, and a static shows its label.
void DefaultValue(GadgetState& g) {
  if (g.kind == "checkbox")
    g.value = false;
  else if (g.kind == "combobox" || g.kind == "radiogroup" || g.kind == "intfield" ||
           g.kind == "tabs")
    g.value = int32_t{0};
  else if (g.kind == "floatfield" || g.kind == "meterfield")
    g.value = 0.0;
  else if (g.kind == "textfield")
    g.value = HostString();
  else if (g.kind == "static")
    g.value = g.label;
  if (g.kind == "intfield") {
    // Integer fields start with the widest range, its lower end one above INT32_MIN.
    g.min = INT32_MIN + 1.0;
    g.max = INT32_MAX;
    g.step = 1;
  }
}

// Sizes and column counts past these make no sense on a screen, and would
// make the picture of the dialog (and a user area's raster) overflow.
constexpr int64_t kMostPixels = 4000;
constexpr int64_t kMostColumns = 100;

int32_t GadgetId(const nlohmann::json& j) {
  return host::WholeNumber(j, "id", 0);
}

// Reads one layout node and the nodes below it into the dialog.
void ReadNode(DialogState& d, const nlohmann::json& j, int32_t parent, std::vector<int32_t>& into) {
  // Builds the gadget, checks its kind, id and children, and throws invalid_argument on the first
  // fault; LoadDialogResource catches it and keeps the old layout.
  auto g = std::make_unique<GadgetState>();
  g->kind = j.at("kind").get<std::string>();
  if (std::find(kKinds.begin(), kKinds.end(), g->kind) == kKinds.end())
    throw std::invalid_argument("unknown gadget kind " + g->kind);
  bool container =
      g->kind == "group" || g->kind == "tabs" || g->kind == "page" || g->kind == "radiogroup";
  // Groups and statics may omit an id: they take decreasing ids from nextAnonymous, one per
  // gadget, so they never collide with each other.
  if (j.contains("id")) {
    g->id = GadgetId(j);
  } else if (g->kind == "group" || g->kind == "static") {
    g->id = d.nextAnonymous--;
  } else {
    throw std::invalid_argument("a " + g->kind + " gadget needs an id");
  }
  // Every id, given or anonymous, must be new in this dialog.
  if (d.Find(g->id))
    throw std::invalid_argument("gadget id " + std::to_string(g->id) + " is used twice");
  g->label = HostString(j.value("label", std::string()));
  g->layout = j.value("layout", std::string("vertical"));
  // Columns and minimum sizes are read with the caps above as their limits.
  g->columns = host::WholeNumber(j, "columns", 0, 0, kMostColumns);
  g->minWidth = host::WholeNumber(j, "minWidth", 0, 0, kMostPixels);
  g->minHeight = host::WholeNumber(j, "minHeight", 0, 0, kMostPixels);
  g->parent = parent;
  if (g->kind == "customgui") {
    if (!j.contains("type")) throw std::invalid_argument("a customgui gadget needs a type");
    g->guiType = host::WholeNumber(j, "type", 0);
    if (g->guiType != kGuiFileName && g->guiType != kGuiBitmapButton &&
        g->guiType != kGuiHyperlink && g->guiType != kGuiLinkBox)
      throw std::invalid_argument("unknown custom GUI type " + std::to_string(g->guiType));
    // The gui is released through DestroyGui when the gadget's unique_ptr goes.
    g->gui = {DialogState::MakeGui(g.get()), [](CustomGui* p) { DialogState::DestroyGui(p); }};
  }
  DefaultValue(*g);
  int32_t id = g->id;
  GadgetState* raw = g.get();
  // The gadget is stored before its children are read, so a child reusing the parent's id fails
  // the duplicate check; `raw` stays valid because the map owns the same object.
  d.gadgets[id] = std::move(g);
  into.push_back(id);
  if (container && j.contains("children")) {
    for (const auto& c : j["children"]) {
      const std::string kind = c.at("kind").get<std::string>();
      // Child kinds are checked before the child is read, so a tab group takes only pages and a
      // radio group only radio buttons.
      if (raw->kind == "tabs" && kind != "page")
        throw std::invalid_argument("a page group holds pages only");
      if (raw->kind == "radiogroup" && kind != "radiobutton")
        throw std::invalid_argument("a radio group holds radio buttons only");
      ReadNode(d, c, id, raw->children);
    }
  }
  // A tab group or radio group starts with its first child's id as its value.
  if (raw->kind == "tabs" && !raw->children.empty()) raw->value = raw->children.front();
  if (raw->kind == "radiogroup" && !raw->children.empty()) raw->value = raw->children.front();
}

}  // namespace

// --- DialogState ----------------------------------------------------------------

CustomGui* DialogState::MakeGui(GadgetState* g) {
  auto* gui = new CustomGui();
  // The gui reaches its gadget's data through this pointer, and the gadget owns the gui, so it
  // never outlives it.
  gui->gadget_ = g;
  return gui;
}

void DialogState::DestroyGui(CustomGui* gui) {
  delete gui;
}

// Removes a gadget and everything below it: children first, then its user area's raster, then its
// id from its parent's children or from the top list.
void DialogState::RemoveGadget(int32_t id) {
  GadgetState* g = Find(id);
  if (!g) return;
  // Iterates over a copy, because each recursive call erases the child from this very vector.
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

// --- GeDialog -------------------------------------------------------------------

GeDialog::GeDialog() : state_(new DialogState()) {
  // Links the state back to its dialog.
  state_->dialog = this;
}

GeDialog::~GeDialog() {
  // Leaves the open list without calling Close, so AskClose is not consulted.
  auto& open = OpenList();
  open.erase(std::remove(open.begin(), open.end(), this), open.end());
  // Every user area still attached loses its raster before the state goes.
  for (auto& [id, g] : state_->gadgets)
    if (g->area) DetachAreaRaster(*g->area);
  delete state_;
}

// The four unnamed arguments, the position and size GeModalDialog passes, are ignored. Layout and
// values are built before the dialog counts as open, so a failure in either leaves it closed and
// off the open list.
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
  // For a modal dialog Open returns only after the driver has run and the dialog has been closed.
  if (type == kDialogModal) {
    // A copy: the driver may replace itself while it runs.
    if (host::ModalDriver driver = Driver()) driver(this);
    // Headless, a modal dialog nobody answers is closed as if the user
    // pressed its close button; one that refuses to close is closed anyway.
    if (state_->open && !Close()) {
      // The forced close does what Close does, without asking the dialog.
      state_->open = false;
      auto& open = OpenList();
      open.erase(std::remove(open.begin(), open.end(), this), open.end());
      DestroyWindow();
    }
  }
  return true;
}

bool GeDialog::Close() {
  // False for a dialog that isn't open, or when AskClose answers true and so refuses.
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

// Default hooks: layout and values succeed, commands and core messages are accepted, AskClose lets
// the dialog close, and messages answer 0.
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

bool GeModalDialog::Open(int32_t x, int32_t y, int32_t w, int32_t h) {
  // Always opens modal, with plug-in id and sub id 0.
  return GeDialog::Open(kDialogModal, 0, x, y, w, h, 0);
}

// Reads dialogs/<id>.json from the plug-in's folder (id 1000 reads dialogs/1000.json). The layout
// is built into a separate state, so an unreadable or malformed file leaves the current layout in
// place; a malformed one is also reported on the console.
bool GeDialog::LoadDialogResource(int32_t id, const PluginResource& resource, int32_t) {
  if (!resource.IsLoaded()) return false;
  std::string path =
      (resource.Folder() + FilePath("dialogs") + FilePath(std::to_string(id) + ".json")).Path();
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream text;
  text << in.rdbuf();
  // Parsed without exceptions: bad syntax gives a discarded value, which the next check reports.
  nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
  DialogState fresh;
  fresh.dialog = this;
  try {
    if (j.is_discarded() || !j.is_object()) throw std::invalid_argument("not a JSON object");
    if (!j.contains("id")) throw std::invalid_argument("the file names no dialog");
    // The file's own id must match the requested one.
    if (GadgetId(j) != id) throw std::invalid_argument("the file names another dialog");
    // A missing "layout" makes at() throw, which is caught below like the other faults; top-level
    // nodes get parent 0.
    for (const auto& node : j.at("layout")) ReadNode(fresh, node, 0, fresh.top);
  } catch (const std::exception& e) {
    ConsolePrint(HostString("Host: the dialog resource " + path + " is malformed: " + e.what()));
    return false;
  }
  // The new layout replaces the old one; user areas are attached anew.
  for (auto& [gid, g] : state_->gadgets)
    if (g->area) DetachAreaRaster(*g->area);
  state_->gadgets = std::move(fresh.gadgets);
  state_->top = std::move(fresh.top);
  state_->nextAnonymous = fresh.nextAnonymous;
  state_->resourceId = id;
  // Gadgets added at run time go to the top level until LayoutFlushGroup picks a group.
  state_->receivingGroup = 0;
  return true;
}

void GeDialog::SetTitle(const HostString& title) {
  state_->title = title;
}

void GeDialog::MenuFlushAll() {
  // Menus are rebuilt from scratch: flush, then titled submenus filled with entries, then
  // MenuFinished.
  state_->menus.clear();
  state_->menuFinished = false;
}
void GeDialog::MenuSubBegin(const HostString& title) {
  state_->menus.push_back({title, {}});
}
void GeDialog::MenuSubEnd() {}
void GeDialog::MenuAddString(int32_t id, const HostString& label) {
  // Entries added before any submenu exists are dropped.
  if (!state_->menus.empty()) state_->menus.back().entries.push_back({id, label});
}
void GeDialog::MenuAddSeparator() {
  // A separator is stored as id 0 with an empty label.
  if (!state_->menus.empty()) state_->menus.back().entries.push_back({0, HostString()});
}
void GeDialog::MenuFinished() {
  state_->menuFinished = true;
}

bool GeDialog::AddChild(int32_t id, int32_t value, const HostString& label) {
  GadgetState* g = state_->Find(id);
  // Only combo boxes and radio groups keep a list of entries.
  if (!g || (g->kind != "combobox" && g->kind != "radiogroup")) return false;
  g->entries.emplace_back(value, label);
  return true;
}

bool GeDialog::FreeChildren(int32_t id) {
  GadgetState* g = state_->Find(id);
  if (!g || (g->kind != "combobox" && g->kind != "radiogroup")) return false;
  g->entries.clear();
  return true;
}

bool GeDialog::SetBool(int32_t id, bool value) {
  GadgetState* g = state_->Find(id);
  if (!g) return false;
  // The value is replaced whatever the gadget's kind, so an int field holds a bool afterwards;
  // GetInt32 then reads it as 1 or 0.
  g->value = value;
  return true;
}

bool GeDialog::GetBool(int32_t id, bool* value) const {
  GadgetState* g = state_->Find(id);
  if (!g) return false;
  // An int reads true when non-zero; any other type reads false, and the call still succeeds.
  if (const bool* b = std::get_if<bool>(&g->value))
    *value = *b;
  else if (const int32_t* i = std::get_if<int32_t>(&g->value))
    *value = *i != 0;
  else
    *value = false;
  return true;
}

bool GeDialog::SetInt32(int32_t id, int32_t value, int32_t min, int32_t max, int32_t step) {
  GadgetState* g = state_->Find(id);
  if (!g) return false;
  g->min = min;
  g->max = max;
  g->step = step;
  // Only int fields are clamped; a max below min collapses the range to min. Example: min 5, max 2
  // and value 9 give clamp(9, 5, 5) = 5.
  if (g->kind == "intfield") value = std::clamp(value, min, std::max(min, max));
  g->value = value;
  return true;
}

bool GeDialog::GetInt32(int32_t id, int32_t* value) const {
  GadgetState* g = state_->Find(id);
  if (!g) return false;
  // A double is truncated toward zero (2.9 gives 2, -2.9 gives -2); other types read 0.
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

bool GeDialog::SetFloat(int32_t id, double value, double min, double max, double step,
                        uint32_t format) {
  GadgetState* g = state_->Find(id);
  if (!g) return false;
  g->min = min;
  g->max = max;
  g->step = step;
  g->format = format;
  // Unlike SetInt32, every kind is clamped, with the same rule for a max below min.
  g->value = std::clamp(value, min, std::max(min, max));
  return true;
}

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

bool GeDialog::SetMeter(int32_t id, double value, double min, double max, double step) {
  return SetFloat(id, value, min, max, step, 0x6D657472 /* 'metr' */);
}

bool GeDialog::SetString(int32_t id, const HostString& value) {
  GadgetState* g = state_->Find(id);
  if (!g) return false;
  g->value = value;
  return true;
}

bool GeDialog::GetString(int32_t id, HostString* value) const {
  GadgetState* g = state_->Find(id);
  if (!g) return false;
  // A value of another type reads as an empty string, and the call still succeeds.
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

bool GeDialog::LayoutFlushGroup(int32_t id) {
  GadgetState* g = state_->Find(id);
  // Only groups and pages can be emptied; afterwards the group receives the gadgets AddCustomGui
  // adds.
  if (!g || (g->kind != "group" && g->kind != "page")) return false;
  for (int32_t child : std::vector<int32_t>(g->children)) state_->RemoveGadget(child);
  state_->receivingGroup = id;
  return true;
}

bool GeDialog::LayoutChanged(int32_t id) {
  // Only reports whether the gadget exists.
  return state_->Find(id) != nullptr;
}

CustomGui* GeDialog::AddCustomGui(int32_t id, int32_t type, const HostString& name, int32_t,
                                  int32_t minWidth, int32_t minHeight,
                                  const ParamContainer& settings) {
  // Gadgets added at run time mostly come in rising ids (a list's
  // thumbnails): one after the last is placed without a search.
  auto& gadgets = state_->gadgets;
  // An id larger than every existing one goes to the end without a search; any other id is looked
  // up.
  const auto at =
      gadgets.empty() || gadgets.rbegin()->first < id ? gadgets.end() : gadgets.lower_bound(id);
  // An id already in use gives null, and nothing is changed.
  if (at != gadgets.end() && at->first == id) return nullptr;
  // An unknown GUI type is refused before anything is allocated.
  if (type != kGuiFileName && type != kGuiBitmapButton && type != kGuiHyperlink &&
      type != kGuiLinkBox)
    return nullptr;
  auto g = std::make_unique<GadgetState>();
  g->id = id;
  g->kind = "customgui";
  g->guiType = type;
  g->guiName = name;
  g->minWidth = minWidth;
  g->minHeight = minHeight;
  g->settings = settings;
  g->dynamic = true;
  g->gui = {DialogState::MakeGui(g.get()), [](CustomGui* p) { DialogState::DestroyGui(p); }};
  // The gadget joins the receiving group when that group exists, otherwise the top list.
  g->parent = state_->receivingGroup;
  if (GadgetState* group = state_->Find(g->parent))
    group->children.push_back(id);
  else
    state_->top.push_back(id);
  CustomGui* gui = g->gui.get();
  // The hint from the search above places the new gadget at its sorted position.
  gadgets.emplace_hint(at, id, std::move(g));
  return gui;
}

CustomGui* GeDialog::FindCustomGui(int32_t id, int32_t type) {
  GadgetState* g = state_->Find(id);
  // Null when the gadget has no gui or one of another type.
  return g && g->gui && g->guiType == type ? g->gui.get() : nullptr;
}

bool GeDialog::AttachUserArea(GeUserArea& area, int32_t id, int32_t flags) {
  GadgetState* g = state_->Find(id);
  if (!g || g->kind != "userarea") return false;
  // A different area attached before loses its raster; attaching the same area again keeps it.
  if (g->area && g->area != &area) DetachAreaRaster(*g->area);
  g->area = &area;
  g->areaFlags = flags;
  // The raster is at least 1 by 1 pixels; the area is initialised and drawn once as soon as it is
  // attached.
  AttachAreaRaster(area, g, std::max(1, g->minWidth), std::max(1, g->minHeight));
  area.Init();
  DrawArea(area);
  return true;
}

bool GeDialog::SendStatus(int32_t groupId, const ParamContainer& msg) {
  GadgetState* g = state_->Find(groupId);
  // Only status messages are taken; their text is stored on the group and logged.
  if (!g || msg.GetId() != kStatusMessage) return false;
  g->status = msg.GetString(kStatusText);
  host::internal::LogStatus(groupId, g->status.ToUtf8());
  return true;
}

// --- Custom GUIs ------------------------------------------------------------------

int32_t CustomGui::GetType() const {
  return gadget_->guiType;
}

bool CustomGui::SetFile(const FilePath& file) {
  // Each setter refuses a gui of another type by returning false and changing nothing.
  if (gadget_->guiType != kGuiFileName) return false;
  gadget_->file = file;
  return true;
}

FilePath CustomGui::GetFile() const {
  return gadget_->guiType == kGuiFileName ? gadget_->file : FilePath();
}

bool CustomGui::SetImageFile(const FilePath& file, int32_t* result) {
  if (gadget_->guiType != kGuiBitmapButton) return false;
  // A button looks at nothing until it is drawn: a list of thousands of
  // thumbnails costs nothing more than their names. A file that turns out to
  // be missing, or no image the host reads, draws as an empty button.
  const bool kept = !host::internal::ShouldFail(host::Kind::Bitmap);
  // Under failure injection the result is kImageNoMemory and the button keeps its old picture.
  if (result) *result = kept ? kImageOk : kImageNoMemory;
  if (!kept) return false;
  // imageSource keeps the path for good, so the picture can be decoded again later; a non-empty
  // imageFile means it is not decoded yet.
  gadget_->imageSource = gadget_->imageFile = file.Path();
  gadget_->picture = ButtonPicture();
  // Zero waiting sizes make ButtonPictureSize measure the new file.
  gadget_->waitingWidth = gadget_->waitingHeight = 0;
  return true;
}

bool CustomGui::SetImage(const BaseBitmap* bitmap) {
  if (gadget_->guiType != kGuiBitmapButton || !bitmap ||
      host::internal::ShouldFail(host::Kind::Bitmap))
    return false;
  // A bitmap is converted to 8-bit RGB at once, since nothing could read it back later.
  ButtonPicture p;
  p.width = bitmap->GetWidth();
  p.height = bitmap->GetHeight();
  p.rgb.resize(static_cast<size_t>(p.width) * p.height * 3);
  for (int32_t y = 0; y < p.height; ++y)
    for (int32_t x = 0; x < p.width; ++x) {
      const Vec3 c = bitmap->GetPixel(x, y);
      uint8_t* o = &p.rgb[(static_cast<size_t>(y) * p.width + x) * 3];
      o[0] = host::image::Byte(c.x);
      o[1] = host::image::Byte(c.y);
      o[2] = host::image::Byte(c.z);
    }
  gadget_->picture = std::move(p);
  gadget_->imageFile.clear();
  // The "bitmap" source marks a picture with no file to reload it from.
  gadget_->imageSource = "bitmap";
  return true;
}

bool CustomGui::RemoveImage() {
  if (gadget_->guiType != kGuiBitmapButton) return false;
  gadget_->picture = ButtonPicture();
  gadget_->imageFile.clear();
  gadget_->imageSource.clear();
  return true;
}

// Decodes a waiting file on first use, fitted to the gadget's minimum size. The file name is taken
// before decoding, so a failed decode isn't tried again and the button stays empty (null).
const ButtonPicture* ButtonImage(GadgetState* g) {
  if (!g || g->imageSource.empty()) return nullptr;
  if (!g->imageFile.empty()) {
    const std::string file = std::move(g->imageFile);
    g->imageFile.clear();
    g->waitingWidth = g->waitingHeight = 0;
    host::image::Header fitted;
    if (host::image::ReadRgb8Fitted(file, g->minWidth, g->minHeight, &fitted, &g->picture.rgb) ==
        host::image::Result::Ok) {
      g->picture.width = fitted.width;
      g->picture.height = fitted.height;
    }
  }
  // Null for an empty picture, including one whose decoding failed.
  return g->picture.width > 0 ? &g->picture : nullptr;
}

// Answers a button's size without decoding: a decoded or bitmap picture gives its own size, and a
// waiting file has its fitted size read once and kept in waitingWidth and waitingHeight.
PictureSize ButtonPictureSize(GadgetState* g) {
  if (!g || g->imageSource.empty()) return {};
  if (g->imageFile.empty()) return {g->picture.width, g->picture.height};
  // A zero waiting width means the file hasn't been measured yet.
  if (g->waitingWidth == 0) {
    host::image::Header fitted;
    if (host::image::FittedSize(g->imageFile, g->minWidth, g->minHeight, &fitted) !=
        host::image::Result::Ok) {
      g->imageFile.clear();  // draws as an empty button, as when its decoding fails
      return {};
    }
    g->waitingWidth = fitted.width;
    g->waitingHeight = fitted.height;
  }
  return {g->waitingWidth, g->waitingHeight};
}

bool CustomGui::SetLinkText(const HostString& target, const HostString& label) {
  if (gadget_->guiType != kGuiHyperlink) return false;
  gadget_->linkTarget = target;
  gadget_->linkLabel = label;
  return true;
}

SceneObject* CustomGui::GetLinkedObject(const Document* doc) const {
  if (gadget_->guiType != kGuiLinkBox || !doc) return nullptr;
  // The link is resolved through the given document, and only object nodes are returned; anything
  // else gives null.
  Node* n = doc->ResolveLink(gadget_->linked, 0);
  NodeState* s = NodeState::Of(n);
  return s && s->kind == NodeKind::Object ? static_cast<SceneObject*>(n) : nullptr;
}

// --- List views ---------------------------------------------------------------------

void ListSelection::Select(int32_t row) {
  // Rows stay unique and in ascending order.
  if (!IsSelected(row)) rows_.push_back(row);
  std::sort(rows_.begin(), rows_.end());
}
void ListSelection::DeselectAll() {
  rows_.clear();
}
bool ListSelection::IsSelected(int32_t row) const {
  return std::find(rows_.begin(), rows_.end(), row) != rows_.end();
}

namespace {
// Null unless the dialog has a list view with that id.
GadgetState* ListGadget(GeDialog* dialog, int32_t id) {
  if (!dialog) return nullptr;
  GadgetState* g = DialogState::Of(dialog)->Find(id);
  return g && g->kind == "listview" ? g : nullptr;
}
}  // namespace

// The view attaches only to an existing list view and keeps the dialog and id, not the gadget.
bool SimpleListView::AttachListView(GeDialog* dialog, int32_t id) {
  if (!ListGadget(dialog, id)) return false;
  dialog_ = dialog;
  id_ = id;
  return true;
}

bool SimpleListView::SetLayout(int32_t columns, const ParamContainer& layout) {
  GadgetState* g = ListGadget(dialog_, id_);
  if (!g) return false;
  // Keeps the first `columns` column ids in the layout's ascending key order; example: columns 2
  // with keys 1, 5 and 9 keeps 1 and 5.
  g->columnIds.clear();
  for (const auto& [columnId, type] : layout.Values())
    if (static_cast<int32_t>(g->columnIds.size()) < columns) g->columnIds.push_back(columnId);
  return true;
}

bool SimpleListView::SetItem(int32_t row, const ParamContainer& data) {
  GadgetState* g = ListGadget(dialog_, id_);
  // Negative rows are refused.
  if (!g || row < 0) return false;
  // Rows mostly come in order: one after the last is placed without a search.
  if (g->rows.empty() || g->rows.rbegin()->first < row)
    g->rows.emplace_hint(g->rows.end(), row, data);
  else
    g->rows[row] = data;
  return true;
}

bool SimpleListView::RemoveItem(int32_t row) {
  GadgetState* g = ListGadget(dialog_, id_);
  if (!g || !g->rows.erase(row)) return false;
  // A removed row also leaves the selection.
  g->selection.erase(std::remove(g->selection.begin(), g->selection.end(), row),
                     g->selection.end());
  return true;
}

int32_t SimpleListView::GetItemCount() const {
  GadgetState* g = ListGadget(dialog_, id_);
  return g ? static_cast<int32_t>(g->rows.size()) : 0;
}

bool SimpleListView::GetSelection(ListSelection* selection) const {
  GadgetState* g = ListGadget(dialog_, id_);
  if (!g) return false;
  selection->DeselectAll();
  // The caller's selection is cleared first, then filled with the list's selected rows.
  for (int32_t row : g->selection) selection->Select(row);
  return true;
}

bool SimpleListView::SetSelection(const ListSelection& selection) {
  GadgetState* g = ListGadget(dialog_, id_);
  if (!g) return false;
  g->selection.clear();
  // Rows the list doesn't hold are left out of the selection.
  for (int32_t row : selection.Rows())
    if (g->rows.count(row)) g->selection.push_back(row);
  return true;
}

void SimpleListView::DataChanged() {}

namespace host {
// Drops a file-backed button's decoded pixels so the file is decoded again when next drawn.
// Keeping the old size in the waiting fields lets ButtonPictureSize answer without reading the
// file's header again.
bool ForgetButtonPicture(GeDialog* dialog, int32_t id) {
  GadgetState* g = dialog ? DialogState::Of(dialog)->Find(id) : nullptr;
  if (!g || g->guiType != kGuiBitmapButton || g->picture.width == 0) return false;
  // Pictures set from a bitmap, or with no source, have no file to reload and are kept.
  if (g->imageSource.empty() || g->imageSource == "bitmap") return false;
  g->imageFile = g->imageSource;
  g->waitingWidth = g->picture.width;  // the size it had is the size it will have
  g->waitingHeight = g->picture.height;
  g->picture = ButtonPicture();
  return true;
}

void SetModalDriver(ModalDriver driver) {
  // Later modal Open calls use this driver.
  Driver() = std::move(driver);
}
std::vector<GeDialog*> OpenDialogs() {
  // Returns a copy, so closing dialogs while walking it doesn't change the caller's list.
  return OpenList();
}
}  // namespace host

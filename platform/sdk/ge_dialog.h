// Dialogs: windows laid out from a resource, with gadgets, menus, custom
// GUIs and list views. The host keeps every gadget's state; a dialog object
// is the plug-in's and the host never frees it.
#pragma once

#include <climits>
#include <cstdint>
#include <vector>

#include "base_bitmap.h"
#include "file_path.h"
#include "host_string.h"
#include "param_container.h"
#include "plugin_registry.h"

class Document;
class SceneObject;
class GeUserArea;
struct DialogState;

// Dialog types for Open.
inline constexpr int32_t kDialogModal = 10;
inline constexpr int32_t kDialogAsync = 20;

// Custom GUI types.
inline constexpr int32_t kGuiFileName = 1000478;
inline constexpr int32_t kGuiBitmapButton = 1000479;
inline constexpr int32_t kGuiHyperlink = 1009180;
inline constexpr int32_t kGuiLinkBox = 1009415;

// Settings of a bitmap button added at run time.
inline constexpr int32_t kBitmapButtonBorder = 0x62726472;    // 'brdr'
inline constexpr int32_t kBitmapButtonIsButton = 0x62757474;  // 'butt'
inline constexpr int32_t kBitmapButtonTooltip = 0x74746970;   // 'tip'

// A status message sent to a group: container id 'stat', element 2 the text.
inline constexpr int32_t kStatusMessage = 0x73746174;
inline constexpr int32_t kStatusText = 2;

// A command from a list view: key 'meva' holds 102 and element 1 the row.
inline constexpr int32_t kListMessageKey = 0x6D657661;
inline constexpr int32_t kListRowSelected = 102;
inline constexpr int32_t kListRow = 1;

// User-area flags.
inline constexpr int32_t kUserAreaFlags = 4;

// A custom GUI gadget. The host keeps ownership; the pointer stays valid
// while the gadget exists. Each call answers false for a GUI of another type.
class CustomGui final {
 public:
  int32_t GetType() const;
  // File name (1000478).
  bool SetFile(const FilePath& file);
  FilePath GetFile() const;
  // Bitmap button (1000479): the image from a file (the button looks at the
  // file only when it is drawn; `result`, when given, is kImageOk, or
  // kImageNoMemory when the button cannot take it) or a copy of a bitmap; or none.
  bool SetImageFile(const FilePath& file, int32_t* result = nullptr);
  bool SetImage(const BaseBitmap* bitmap);
  bool RemoveImage();
  // Hyperlink (1009180).
  bool SetLinkText(const HostString& target, const HostString& label);
  // Link box (1009415): the object it links, if it is in `doc`.
  SceneObject* GetLinkedObject(const Document* doc) const;

  CustomGui(const CustomGui&) = delete;
  CustomGui& operator=(const CustomGui&) = delete;

 private:
  CustomGui() = default;
  ~CustomGui() = default;
  friend struct DialogState;
  struct GadgetState* gadget_ = nullptr;
};

class GeDialog {
 public:
  GeDialog();
  virtual ~GeDialog();
  GeDialog(const GeDialog&) = delete;
  GeDialog& operator=(const GeDialog&) = delete;

  // Opens the dialog: create layout, then initialise values. A modal dialog
  // (kDialogModal) returns only after it has closed again. Opening a dialog
  // that is open already just brings it to the front.
  bool Open(int32_t type, int32_t pluginId, int32_t x = -1, int32_t y = -1, int32_t w = 0,
            int32_t h = 0, int32_t subId = 0);
  // Closes the dialog after asking AskClose; false when it stays open.
  bool Close();
  bool IsOpen() const;

  // Hooks.
  virtual bool CreateLayout();
  virtual bool InitValues();
  virtual bool Command(int32_t id, const ParamContainer& msg);
  // True keeps the window open.
  virtual bool AskClose();
  virtual bool CoreMessage(int32_t id, const ParamContainer& msg);
  virtual void Timer(const ParamContainer& msg);
  virtual void DestroyWindow();
  virtual int32_t Message(const ParamContainer& msg, ParamContainer& result);

  // Layout from res/dialogs/<id>.json of `resource`; false when it is
  // missing or malformed.
  bool LoadDialogResource(int32_t id, const PluginResource& resource, int32_t flags = 0);
  void SetTitle(const HostString& title);

  // Menus.
  void MenuFlushAll();
  void MenuSubBegin(const HostString& title);
  void MenuSubEnd();
  void MenuAddString(int32_t id, const HostString& label);
  void MenuAddSeparator();
  void MenuFinished();

  // Entries of combo boxes and radio groups.
  bool AddChild(int32_t id, int32_t value, const HostString& label);
  bool FreeChildren(int32_t id);

  // Gadget values; each answers false for a gadget that does not exist.
  bool SetBool(int32_t id, bool value);
  bool GetBool(int32_t id, bool* value) const;
  bool SetInt32(int32_t id, int32_t value, int32_t min = INT32_MIN + 1, int32_t max = INT32_MAX,
                int32_t step = 1);
  bool GetInt32(int32_t id, int32_t* value) const;
  bool SetFloat(int32_t id, double value, double min, double max, double step,
                uint32_t format = 0x66726561);
  bool GetFloat(int32_t id, double* value) const;
  bool SetMeter(int32_t id, double value, double min, double max, double step);
  bool SetString(int32_t id, const HostString& value);
  bool GetString(int32_t id, HostString* value) const;
  bool Enable(int32_t id, bool on);

  // Groups filled at run time: flush empties a group and makes it the one
  // that receives gadgets added next.
  bool LayoutFlushGroup(int32_t id);
  bool LayoutChanged(int32_t id);
  CustomGui* AddCustomGui(int32_t id, int32_t type, const HostString& name, int32_t flags,
                          int32_t minWidth, int32_t minHeight, const ParamContainer& settings);
  CustomGui* FindCustomGui(int32_t id, int32_t type);
  bool AttachUserArea(GeUserArea& area, int32_t id, int32_t flags = kUserAreaFlags);
  // Sends a status message (kStatusMessage, element kStatusText) to a group.
  bool SendStatus(int32_t groupId, const ParamContainer& msg);

 private:
  friend struct DialogState;
  DialogState* state_;
};

// A dialog that is always opened modally.
class GeModalDialog : public GeDialog {
 public:
  bool Open(int32_t x = -1, int32_t y = -1, int32_t w = 0, int32_t h = 0);
};

// A set of selected rows.
class ListSelection final {
 public:
  void Select(int32_t row);
  void DeselectAll();
  bool IsSelected(int32_t row) const;
  const std::vector<int32_t>& Rows() const { return rows_; }

 private:
  std::vector<int32_t> rows_;
};

// Column types and ids of list views.
inline constexpr int32_t kListColumnText = 0x747874;    // 'txt'
inline constexpr int32_t kListColumnName = 0x6E616D65;  // 'name'

// A list of rows on a list-view gadget of a dialog.
class SimpleListView final {
 public:
  bool AttachListView(GeDialog* dialog, int32_t id);
  // `layout` maps each column id to its type, in column order.
  bool SetLayout(int32_t columns, const ParamContainer& layout);
  // Sets a row's texts (column id → string); adds the row when it is new.
  bool SetItem(int32_t row, const ParamContainer& data);
  bool RemoveItem(int32_t row);
  int32_t GetItemCount() const;
  bool GetSelection(ListSelection* selection) const;
  bool SetSelection(const ListSelection& selection);
  void DataChanged();

 private:
  GeDialog* dialog_ = nullptr;
  int32_t id_ = 0;
};

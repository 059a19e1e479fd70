// The manager window: construction, layout, opening and closing.
#include "elvora.h"
#include "elvora_version.h"
#include "ids.h"

namespace {

struct Entry {
  int32_t value;
  const char* label;
};

// Frees the combo's existing children, then adds the entries in list order. Each entry's value is
// what the combo reports as its choice, and that value is what a Choice option's field holds.
void FillCombo(GeDialog& dialog, int32_t id, std::initializer_list<Entry> entries) {
  dialog.FreeChildren(id);
  for (const Entry& e : entries) dialog.AddChild(id, e.value, e.label);
}

}  // namespace

// The options get their defaults as ManagerOptions.
ElvoraDialog::ElvoraDialog() {
  onWindows = HostOperatingSystem() == kOsWindows;
  currentCollection = -1;
}

ElvoraDialog::~ElvoraDialog() {
  // Frees the presets and the collections array, as AskClose also does through the same call.
  ReleaseAll();
}

bool ElvoraDialog::CreateLayout() {
  // The plug-in is looked up at each layout. Below, it decides whether the render-engine combo
  // gets entry 1, and ResetSetDisplay reads it too.
  vrayInstalled = FindPlugin(vray::kPostEffect, kPluginPostEffect) != nullptr;
  if (!GeDialog::CreateLayout()) return false;
  // tried is set before Init, so the resources are initialised only at the first layout, however
  // that attempt ends.
  if (!resourceTried_) {
    resourceTried_ = true;
    resource_.Init(PluginFolder());
  }
  if (!LoadDialogResource(ids::kManagerDialog, resource_, 0)) {
    ConsolePrint("Elvora Loader: could not load resource file.");
    return false;
  }
  SetTitle("Elvora Loader for Cinema 4D, version " ELVORA_VERSION);

  // A missing image or link gadget only warns. The pointer stays null, ShowPreset and
  // ResetSetDisplay skip it, and the window still opens.
  imageGadget_ = FindCustomGui(gadget::kSetImage, kGuiBitmapButton);
  if (!imageGadget_)
    ConsolePrint("Elvora Loader: error in creating interface, thumbnails will not be visible!");
  linkGadget_ = FindCustomGui(gadget::kSetLink, kGuiHyperlink);
  if (!linkGadget_)
    ConsolePrint("Elvora Loader: error in creating interface, hyperlinks will not be visible!");
  editorFolderGadget_ = FindCustomGui(gadget::kEditorFolder, kGuiFileName);
  listView_.AttachListView(this, gadget::kSetList);
  AttachUserArea(banner_, gadget::kBanner, kUserAreaFlags);
  AttachUserArea(commentArea_, gadget::kComment, kUserAreaFlags);
  AttachUserArea(sunColourArea_, gadget::kSunColour, kUserAreaFlags);

  // The menus are rebuilt at each layout. The edit entry exists only on Windows, like the edit
  // gadgets that ResetSetDisplay enables only there.
  MenuFlushAll();
  MenuSubBegin("File");
  MenuAddString(menu::kApply, "Apply preset");
  MenuAddString(menu::kClear, "Clear Elvora preset from scene");
  if (onWindows) MenuAddString(menu::kEdit, "Edit with Elvora-Edit");
  MenuAddSeparator();
  MenuAddString(menu::kAddCollection, "Add new collection...");
  MenuAddString(menu::kRemoveCollection, "Remove current collection...");
  MenuAddString(menu::kReloadCollection, "Reload collection");
  MenuAddString(menu::kReloadPreset, "Reload preset");
  MenuAddSeparator();
  MenuAddString(menu::kSavePreferences, "Save preferences");
  MenuAddString(menu::kCloseManager, "Close Manager");
  MenuSubEnd();
  MenuSubBegin("Help");
  MenuAddString(menu::kHelp, "Show help file (PDF)");
  MenuAddString(menu::kAbout, "About...");
  MenuSubEnd();
  MenuFinished();

  FillCombo(*this, gadget::kPreviewSize,
            {{7000, "Default"},
             {7001, "64 x 64"},
             {7002, "128 x 128"},
             {7003, "256 x 256"},
             {7004, "512 x 512"},
             {7005, "1024 x 1024"},
             {7006, "2048 x 2048"},
             {7007, "4096 x 4096"},
             {7008, "8192 x 8192"}});
  FillCombo(*this, gadget::kLightKind, {{0, "Spots"}, {1, "Omnis"}});
  FillCombo(*this, gadget::kRenderEngine, {{0, "Inbuilt renderer"}});
  // Entry 1 is added only when the plug-in was found, so the combo offers no engine that
  // RenderEngineChanged would refuse.
  if (vrayInstalled) AddChild(gadget::kRenderEngine, 1, "Vray for C4D");
  FillCombo(*this, gadget::kColorMapping,
            {{0, "Do not change color mapping"},
             {1, "Linear workflow disabled"},
             {2, "8-bit linear workflow"},
             {3, "32-bit linear workflow"}});
  FillCombo(*this, gadget::kBrdfMode,
            {{0, "BRDF material luminosity"},
             {1, "BRDF material direct illumination"},
             {2, "Mesh light (area light from the card)"}});

  // The fields are shown before ResetSetDisplay, which enables gadgets from renderEngine and
  // allCollections.
  ShowOptions();
  ResetSetDisplay();
  return true;
}

bool ElvoraDialog::InitValues() {
  if (!GeDialog::InitValues()) return false;
  // Each opening starts with no collections, no presets and no filter. LoadPreferences comes after
  // this reset, or the reset would undo what it loaded.
  collectionCount = 0;
  editorFolder = FilePath();
  FreePresetArray();
  currentPreset = -1;
  filterOn = false;
  ShowFilterState();  // the layout was made while the last opening's filter was still on
  ParamContainer layout;
  // The list view gets a single text column under kListColumnName, which ShowPresets fills with
  // each set's name.
  layout.SetInt(kListColumnName, kListColumnText);
  listView_.SetLayout(1, layout);
  LoadPreferences();
  // Presets are loaded only when the preferences brought a collection. The first preset is made
  // current and shown when any loaded.
  if (collectionCount > 0) {
    LoadPresets(true);
    if (presetCount > 0) {
      currentPreset = 0;
      ShowPreset(0);
    }
  }
  return true;
}

bool ElvoraDialog::AskClose() {
  // The gadgets are read back first, so the saved preferences hold what the window last showed.
  // The list rows are emptied, but the thumbnails are left alone.
  ReadOptions();
  ClearSetViews(false);
  if (saveOnClose)
    SavePreferences();
  else
    SaveCollections();
  ReleaseAll();
  return false;
}

// Frees the presets and the collections array and zeroes the values that describe them. It runs at
// close and again from the destructor.
void ElvoraDialog::ReleaseAll() {
  FreePresetArray();
  currentPreset = -1;
  savedPresetCount = 0;
  HostDeleteArray(collections);
}

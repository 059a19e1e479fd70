// ElvoraDialog: the manager window's class and the plug-in's central object.
// It owns the collection table, the set lists and the options; the
// collection loader and the preferences are its operations and read its
// fields directly. Sets are read by the set reader (sets/), a library of its
// own, and the scene builder is given the set and the options.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "c4d.h"
#include "collections/collection_entry.h"
#include "collections/set_discovery.h"
#include "scene/scene_builder.h"
#include "sets/preset_data.h"
#include "sets/set_reader.h"
#include "ui/add_collection_dialog.h"
#include "ui/drawn_areas.h"
#include "ui/modal_dialogs.h"
#include "ui/option_table.h"

class ElvoraDialog final : public GeDialog, public ManagerOptions {
 public:
  ElvoraDialog();
  ~ElvoraDialog() override;

  // --- Window hooks (manager_window.cpp, manager_commands.cpp) -------------
  bool CreateLayout() override;
  bool InitValues() override;
  bool Command(int32_t id, const ParamContainer& msg) override;
  bool AskClose() override;
  // Releases both set lists and the collection table.
  void ReleaseAll();

  // --- Host facts -----------------------------------------------------------
  bool onWindows = false;      // the host runs on Windows
  bool vrayInstalled = false;  // Vray for C4D's post effect is registered; tested at every layout

  // --- The set lists (collections/preset_list.cpp) ----------------------------
  // One block of records; the block keeps its own count (HostArrayCount).
  PresetData* presetArray = nullptr;
  int32_t presetCount = 0;
  int32_t currentPreset = -1;  // -1: none
  // While the keyword filter is on, presetArray holds copies of the matching
  // records and the full list waits here; filterSource maps each copy to its
  // record in the full list, so a re-read reaches both.
  PresetData* savedPresetArray = nullptr;
  int32_t savedPresetCount = 0;
  int32_t* filterSource = nullptr;
  bool filterOn = false;

  // Prepares record `index` for a fresh read (see the free function).
  void ResetPresetDefaults(int32_t index);
  // The record at `index` of the current list, or none out of range.
  PresetData* Record(int32_t index) const;
  // The current set, or none: the set an apply builds.
  const PresetData* CurrentSet() const { return Record(currentPreset); }
  // Releases both lists; each section block goes with the last record that
  // refers to it. The caller sets currentPreset.
  void FreePresetArray();

  // Reads the set file `folder`/`fileName` into record `index` with the set
  // reader (sets/), this thread's list of lines and the option sunFromLight,
  // using the caller's buffer of at least kReadBufferSize bytes. Answers the
  // bytes read; 0 without such a record.
  int64_t ReadPresetFile(const FilePath& folder, const FilePath& fileName, int32_t index,
                         char* readBuffer);

  // --- Collections (collections/) ---------------------------------------------
  CollectionEntry* collections = nullptr;  // the table; its room is HostArrayCount(collections)
  int32_t collectionCount = 0;
  int32_t currentCollection = -1;  // -1 while none is registered
  FilePath editorFolder;           // where the external set editor lives

  int32_t CountSets(const FilePath& folder);
  // While kept, each collection folder is walked once and that walk serves
  // every count and read; letting go forgets the walks. LoadPresets keeps
  // them for the length of a load.
  void KeepSetListings(bool keep);
  // The subfolders of a collection folder that could not be read, so any set
  // in them is left out (each is also named on the console when walked).
  std::vector<FilePath> UnreadableSetFolders(const FilePath& folder);
  // Reads the sets of `folder` into the list from record `firstIndex` on;
  // answers how many sets the folder was counted to hold.
  int32_t ReadCollectionSets(const FilePath& folder, int32_t firstIndex);
  // The folders whose sets the list shows: every collection's while all
  // collections are listed, otherwise the current one's (none without one).
  std::vector<FilePath> ListedFolders() const;
  // Lists the sets of the listed folders, sorted by name; with `show` also
  // shows them.
  void LoadPresets(bool show);
  bool ReloadPreset();
  void FreePresets();
  // Reloads the list in the form every command uses (keeping a filter on),
  // then makes set 0 current and shows it when there is one.
  void ReloadList();
  // The add and remove procedures behind the manager's commands.
  void AddCollection();
  void RemoveCollection();
  void CollectionChanged();
  // Puts a collection the person entered at the end of the table and makes
  // it current; the caller has checked there is room.
  void AddToTable(CollectionEntry entry);
  // Fills both collection choosers with the table's names, in table order,
  // and selects entry `selected` in both when it is not negative.
  void FillChoosers(int32_t selected);

  // --- The keyword filter (collections/keyword_filter.cpp) -------------------
  // Narrows the list to copies of the sets whose name or comment holds the
  // keywords of gadget 10053; the full list waits aside.
  void ApplyFilter();
  // Puts the full list back; with `show` also shows it.
  void ClearFilter(bool show);

  // --- Preferences (collections/preferences.cpp) -----------------------------
  void LoadPreferences();
  bool SavePreferences();
  bool SaveCollections();

  // --- Options (ui/options.cpp) ----------------------------------------------
  // The option fields and their defaults are ManagerOptions' (ui/option_table.h).
  void ShowOptions();
  void ReadOptions();
  void EnableEngineOptions(int32_t engine);
  // Runs the handler of an option gadget; false when `id` is none of them.
  bool HandleOption(int32_t id);
  void RenderEngineChanged();
  bool TagLinkedObject(Document* doc);

  // --- The scene builder (scene/) --------------------------------------------------
  // The options an apply builds with, taken from the option fields.
  BuildOptions BuildOptionsFromFields() const;
  // Builds the current set in the active document for the host's renderer;
  // false without a current set or a document, true otherwise.
  bool ApplySetInbuilt();
  // The same for Vray for C4D: its render settings and environment slots.
  bool ApplySetVray();
  // The Clear command: earlier sets deleted and, for Vray, its slots reset.
  bool ClearSetFromScene(Document* doc, int32_t engine);

  // --- The set display (ui/set_display.cpp) ------------------------------------
  void ShowPresets(int32_t count, const HostString& suffix);
  // Empties the list view (last row first); with `thumbnails` also the
  // thumbnail group, and then resets the details.
  void ClearSetViews(bool thumbnails);
  void ShowPreset(int32_t index);
  void ResetSetDisplay();
  void ShowStatus(const HostString& text);
  // Enables the filter's controls for the state `filterOn` says.
  void ShowFilterState();
  // A click on a set's thumbnail: that set becomes current and its details show.
  void ShowThumbnailSet(int32_t index);

 private:
  // The registered collections, in table order.
  std::span<const CollectionEntry> TableEntries() const {
    return {collections, static_cast<size_t>(collections ? collectionCount : 0)};
  }
  // Makes a fresh table of room for the larger of maxCollections and the
  // entries and puts them in; false, with a console line, when memory is short.
  bool SetCollectionTable(const std::vector<CollectionEntry>& entries);
  // Puts one option's field into its gadget, and reads it back.
  void ShowOption(const OptionRow& row);
  void ReadOption(const OptionRow& row);

  // The reader's lines of the file read on this thread (collections are read
  // with lists of their own).
  std::vector<SetLine> readLines_;

  // One walk per folder serves counting and reading while listings are
  // kept; otherwise every count walks the folder afresh.
  const SetListing& ListSets(const FilePath& folder);
  std::vector<SetListing> listings_;
  bool keepListings_ = false;

  // A long load shows how far it got on the status line, a few times a second.
  struct LoadProgress {
    int32_t total = 0;
    int32_t done = 0;
    bool shown = false;
    std::chrono::steady_clock::time_point lastShown;
  };
  LoadProgress progress_;
  void CountReadProgress();

  Banner banner_;
  CommentField commentArea_;
  SunColorField sunColourArea_;
  SimpleListView listView_;
  CustomGui* imageGadget_ = nullptr;         // the host's; none when the layout lacks it
  CustomGui* linkGadget_ = nullptr;          // the host's; none when the layout lacks it
  CustomGui* editorFolderGadget_ = nullptr;  // the host's; none when the layout lacks it
  AddCollDialog addCollDialog_;
  PreviewDialog previewDialog_;
  AboutDialog aboutDialog_;
  // The collection table could not be made this opening: the stored
  // collections must not be overwritten by an empty table.
  bool collectionsMissing_ = false;

  // The dialog's own copy of the plug-in's resources, loaded at the first
  // opening only; later openings reuse the result, a failure included.
  PluginResource resource_;
  bool resourceTried_ = false;
};

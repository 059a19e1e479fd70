// ElvoraDialog: the manager window's class and the plug-in's central object.
// It owns the set list and the options, and the reader, the collection
// loader and the scene builder are its operations.
#pragma once

#include <cstdint>

#include "c4d.h"
#include "sets/preset_data.h"

// The bytes of a set file that are read; the rest is ignored.
inline constexpr int64_t kReadBufferSize = 25000;

class ElvoraDialog final : public GeDialog {
 public:
  ElvoraDialog();
  ~ElvoraDialog() override;
  ElvoraDialog(const ElvoraDialog&) = delete;
  ElvoraDialog& operator=(const ElvoraDialog&) = delete;

  // --- Window hooks -------------------------------------------------------
  bool CreateLayout() override;

  // --- Host facts ---------------------------------------------------------
  bool onWindows = false;      // the host runs on Windows
  bool vrayInstalled = false;  // Vray for C4D's post effect is registered; tested at every layout

  // --- The set list -------------------------------------------------------
  // One block of records; the block keeps its own count (HostArrayCount).
  PresetData* presetArray = nullptr;
  int32_t presetCount = 0;
  int32_t currentPreset = -1;  // -1: none

  // Prepares record `index` for a fresh read (see the free function).
  void ResetPresetDefaults(int32_t index);
  // Destroys every record (their section blocks go with the last record that
  // refers to them) and releases the list; the caller sets currentPreset.
  void FreePresetArray();

  // --- The set file reader ------------------------------------------------
  // Reads the set file `folder`/`fileName` into record `index`, using the
  // caller's buffer of at least kReadBufferSize bytes. Answers the bytes read.
  int64_t ReadPresetFile(FilePath folder, FilePath fileName, int32_t index, char* readBuffer);
  // The passes over the bytes already in the buffer (used by ReadPresetFile).
  void ReadPresetBuffer(int64_t byteCount, int32_t index, const char* readBuffer);
  void ReadLightSections(int64_t byteCount, int32_t index, const char* readBuffer);
  void ReadLightsmithSections(int64_t byteCount, int32_t index, const char* readBuffer);
  void ReadHeaderKey(const HostString& key, const HostString& value, int32_t index);
  // `element` is the section number minus 1; keys with no element are dropped.
  void ReadLightKey(const HostString& key, const HostString& value, int32_t index, int32_t element);
  void ReadLightsmithKey(const HostString& key, const HostString& value, int32_t index, int32_t element);
  // Makes the first light named sun (any letter case) the set's sun, when the
  // set has no sun of its own.
  void PromoteSunLight(int32_t index);

  // --- Options ------------------------------------------------------------
  // A light named sun becomes the set's sun when the set has none (gadget 10067).
  bool sunFromLight = true;

 private:
  PresetData* Record(int32_t index) const;

  // The dialog's own copy of the plug-in's resources, loaded at the first
  // opening only; later openings reuse the result, a failure included.
  PluginResource resource_;
  bool resourceTried_ = false;
};

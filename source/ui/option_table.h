// The manager's options: one field per option gadget, and one table that
// gives each its gadget, its preference key, its kind, its default and its
// limits. Resetting, showing, reading, loading and saving the options walk
// the table, so an option's default is written there and nowhere else.
#pragma once

#include <cstdint>
#include <span>

// Stored preferences come from a file a person may have edited: the
// collection table is never made larger than this, however large the stored
// maximum or count.
inline constexpr int32_t kMostCollections = 10000;

// The option fields. A fresh object holds every option's default; the
// manager dialog is one, and a tool that wants a fresh manager's options
// makes one of its own.
struct ManagerOptions {
  ManagerOptions() { ResetOptions(); }

  bool makeBackground;
  bool makeEnvironment;
  bool makeReflection;
  bool makeSun;
  bool sunFromLight;  // a light named sun becomes the set's sun when it has none
  bool setUpGI;
  bool makeLights;
  int32_t lightKind;     // 0 spots, 1 omnis
  int32_t renderEngine;  // 0 the host's renderer, 1 Vray for C4D
  bool rotateToNorth;
  bool useSpheres;
  bool deleteEarlierSets;
  bool switchOffLights;
  double sphereRadius;
  int32_t previewSize;
  bool saveOnClose;
  int32_t maxCollections;
  bool allCollections;
  bool searchName;
  bool allKeywords;
  bool reportNoMatch;
  bool vrayGIEnvironment;
  bool vraySunMulti;
  bool vrayEditorBackground;
  bool editorBackgroundNote;
  bool vrayRefraction;
  int32_t colorMapping;
  bool rememberCollection;
  bool confirmClear;
  double lightsmithScale;
  int32_t brdfMode;
  double lightsmithIntensity;

  // Gives every option its default.
  void ResetOptions();
};

// How an option's gadget holds its value.
enum class OptionKind : int8_t {
  CheckBox,   // a bool field
  Choice,     // a combo box: an int32_t field, the entry's value
  Whole,      // an integer field: an int32_t field
  Metres,     // a distance field: a double field in metres
  Number,     // a number field: a double field in the plain number format
  RadioPair,  // a radio group of two buttons: a bool field, on for one of them
};

struct OptionRow {
  OptionKind kind = OptionKind::CheckBox;
  int32_t gadget = 0;
  int32_t prefKey = 0;  // 0: not stored, kept only while the host runs
  // The field, by the kind of value.
  bool ManagerOptions::*flag = nullptr;
  int32_t ManagerOptions::*whole = nullptr;
  double ManagerOptions::*real = nullptr;
  double fresh = 0.0;     // a fresh manager's value
  double unstored = 0.0;  // when stored preferences lack the key
  // The gadget's limits.
  double min = 0.0, max = 0.0, step = 1.0;
  // A radio pair: the button that turns the field on, and the other.
  int32_t onButton = 0, offButton = 0;
  // A radio pair read back into its field is on unless the group holds the
  // off button (otherwise: only when it holds the on button).
  bool onUnlessOff = false;
  // A stored whole number made one the manager can use; none: taken as stored.
  int32_t (*fitStored)(int32_t stored) = nullptr;
};

// Every option, in the order of the fields.
std::span<const OptionRow> OptionTable();
// The row of the option shown in `gadget`, or none.
const OptionRow* FindOption(int32_t gadget);

// Gives `options` the option's default.
void ResetOption(const OptionRow& row, ManagerOptions& options);

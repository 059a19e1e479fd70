/*
 * Builds the constant option table from small helper constructors, one for each kind of option.
 * Each helper fills a row's gadget, preference key, member pointer, default and gadget limits.
 * Every helper sets the fresh value and the no-key value alike, and Unstored replaces the no-key
 * value for a single row. Rows may also carry a Fit function that turns a stored whole number into
 * one the manager can use. FindOption and ResetOption work on single rows, and
 * ManagerOptions::ResetOptions walks them all.
 */
#include "ui/option_table.h"

#include <algorithm>

#include "ids.h"

namespace {

using O = ManagerOptions;

// The host's widest integer range, for gadgets without a range of their own.
constexpr double kIntMin = -2147483647;
constexpr double kIntMax = 2147483647;
// The upper limit for real-valued gadgets, close to the largest finite double.
constexpr double kLargest = 1.0e308;

// A check box needs no limits. A fresh value of true becomes 1.0 and false becomes 0.0, and a key
// of 0 leaves the option unstored.
constexpr OptionRow Check(int32_t gadget, bool O::*field, bool fresh, int32_t key = 0) {
  const double value = fresh ? 1.0 : 0.0;
  return {.kind = OptionKind::CheckBox,
          .gadget = gadget,
          .prefKey = key,
          .flag = field,
          .fresh = value,
          .unstored = value};
}
// The combo's limits span the whole integer range, because its values are entry values rather than
// a counted range.
constexpr OptionRow Choice(int32_t gadget, int32_t O::*field, int32_t fresh, int32_t key = 0,
                           int32_t (*fit)(int32_t) = nullptr) {
  const double value = static_cast<double>(fresh);
  return {.kind = OptionKind::Choice,
          .gadget = gadget,
          .prefKey = key,
          .whole = field,
          .fresh = value,
          .unstored = value,
          .min = kIntMin,
          .max = kIntMax,
          .fitStored = fit};
}
// Unlike Choice, this takes its own lower limit and has no default key, while its upper limit
// stays kIntMax.
constexpr OptionRow Whole(int32_t gadget, int32_t O::*field, int32_t fresh, double min, int32_t key,
                          int32_t (*fit)(int32_t)) {
  const double value = static_cast<double>(fresh);
  return {.kind = OptionKind::Whole,
          .gadget = gadget,
          .prefKey = key,
          .whole = field,
          .fresh = value,
          .unstored = value,
          .min = min,
          .max = kIntMax,
          .fitStored = fit};
}
// The caller picks Metres or Number as the kind. The upper limit is always kLargest, and step sets
// the gadget's increment.
constexpr OptionRow Real(OptionKind kind, int32_t gadget, double O::*field, double fresh,
                         double min, double step, int32_t key = 0) {
  return {.kind = kind,
          .gadget = gadget,
          .prefKey = key,
          .real = field,
          .fresh = fresh,
          .unstored = fresh,
          .min = min,
          .max = kLargest,
          .step = step};
}
// A radio pair gets no preference key, so it is never stored. Its field shows as onButton when
// true and as offButton when false.
constexpr OptionRow Radio(int32_t gadget, bool O::*field, bool fresh, int32_t onButton,
                          int32_t offButton, bool onUnlessOff) {
  const double value = fresh ? 1.0 : 0.0;
  return {.kind = OptionKind::RadioPair,
          .gadget = gadget,
          .flag = field,
          .fresh = value,
          .unstored = value,
          .min = kIntMin,
          .max = kIntMax,
          .onButton = onButton,
          .offButton = offButton,
          .onUnlessOff = onUnlessOff};
}
// An option whose value, when stored preferences lack its key, is not its
// fresh one.
constexpr OptionRow Unstored(OptionRow row, double unstored) {
  row.unstored = unstored;
  return row;
}

// Below the first entry counts as the first; past the last entry there is
// no size to show, so a hand-edited value falls back to the default.
int32_t FitPreviewSize(int32_t stored) {
  const int32_t size = std::max(stored, preview_size::kDefault);
  return size > preview_size::kLargest ? preview_size::kDefault : size;
}

// For example, a stored 0 becomes 1, and a stored 50000 becomes kMostCollections, which is 10000.
int32_t FitMaxCollections(int32_t stored) {
  return std::clamp(stored, 1, kMostCollections);
}

// Every row here sets exactly one of flag, whole or real. Rows with no key keep their value only
// while the host runs.
constexpr OptionRow kOptions[] = {
    Check(gadget::kMakeBackground, &O::makeBackground, true),
    Check(gadget::kMakeEnvironment, &O::makeEnvironment, true),
    Check(gadget::kMakeReflection, &O::makeReflection, true),
    Check(gadget::kMakeSun, &O::makeSun, true),
    Check(gadget::kSunFromLight, &O::sunFromLight, true, pref::kSunFromLight),
    Check(gadget::kSetUpGI, &O::setUpGI, true),
    Check(gadget::kMakeLights, &O::makeLights, true),
    Choice(gadget::kLightKind, &O::lightKind, 0),
    Choice(gadget::kRenderEngine, &O::renderEngine, 0),
    Check(gadget::kRotateToNorth, &O::rotateToNorth, true),
    Check(gadget::kUseSpheres, &O::useSpheres, false, pref::kUseSpheres),
    Check(gadget::kDeleteEarlierSets, &O::deleteEarlierSets, false),
    Check(gadget::kSwitchOffLights, &O::switchOffLights, true),
    Real(OptionKind::Metres, gadget::kSphereRadius, &O::sphereRadius, 5000.0, 0.0, 1.0,
         pref::kSphereRadius),
    Choice(gadget::kPreviewSize, &O::previewSize, preview_size::kDefault, pref::kPreviewSize,
           FitPreviewSize),
    Check(gadget::kSaveOnClose, &O::saveOnClose, false, pref::kSaveOnClose),
    Whole(gadget::kMaxCollections, &O::maxCollections, 25, 1, pref::kMaxCollections,
          FitMaxCollections),
    Check(gadget::kAllCollections, &O::allCollections, false),
    Radio(gadget::kSearchField, &O::searchName, false, gadget::kSearchName, gadget::kSearchComment,
          true),
    Radio(gadget::kMatchMode, &O::allKeywords, false, gadget::kMatchAll, gadget::kMatchAny, false),
    Check(gadget::kReportNoMatch, &O::reportNoMatch, false, pref::kReportNoMatch),
    Check(gadget::kVrayGIEnvironment, &O::vrayGIEnvironment, false),
    Check(gadget::kVraySunMulti, &O::vraySunMulti, true),
    Check(gadget::kVrayEditorBackground, &O::vrayEditorBackground, false),
    Check(gadget::kEditorBackgroundNote, &O::editorBackgroundNote, true,
          pref::kEditorBackgroundNote),
    Check(gadget::kVrayRefraction, &O::vrayRefraction, true),
    Choice(gadget::kColorMapping, &O::colorMapping, 0),
    Check(gadget::kRememberCollection, &O::rememberCollection, false),
    Check(gadget::kConfirmClear, &O::confirmClear, true, pref::kConfirmClear),
    // A fresh manager starts at 50; stored preferences without the key give 100.
    Unstored(Real(OptionKind::Number, gadget::kLightsmithScale, &O::lightsmithScale, 50.0, 0.0, 0.1,
                  pref::kLightsmithScale),
             100.0),
    Choice(gadget::kBrdfMode, &O::brdfMode, 1),
    Real(OptionKind::Number, gadget::kLightsmithIntensity, &O::lightsmithIntensity, 2.0, 0.1, 0.1),
};

}  // namespace

// The span views a static array, so it stays valid for the program's whole run.
std::span<const OptionRow> OptionTable() {
  return kOptions;
}

// A linear search that returns the first row for the gadget. A gadget outside the table, such as
// the link box, gives nullptr.
const OptionRow* FindOption(int32_t gadget) {
  for (const OptionRow& row : kOptions)
    if (row.gadget == gadget) return &row;
  return nullptr;
}

// For rows built by the helpers, only one member pointer is non-null, so only one line writes. A
// bool takes any non-zero fresh value as true, and an integer truncates it: 1.0 gives 1.
void ResetOption(const OptionRow& row, ManagerOptions& options) {
  if (row.flag) options.*row.flag = row.fresh != 0.0;
  if (row.whole) options.*row.whole = static_cast<int32_t>(row.fresh);
  if (row.real) options.*row.real = row.fresh;
}

// Called from the ManagerOptions constructor, so every field holds its default before anything
// reads it.
void ManagerOptions::ResetOptions() {
  for (const OptionRow& row : kOptions) ResetOption(row, *this);
}

// The option fields, their gadgets, the rules that enable them, and their handlers.
#include "elvora.h"
#include "ids.h"

namespace {

// Check boxes and their fields, for the copies in both directions.
struct CheckOption {
  int32_t gadget;
  bool ElvoraDialog::*field;
};
constexpr CheckOption kChecks[] = {
    {gadget::kMakeBackground, &ElvoraDialog::makeBackground},
    {gadget::kMakeEnvironment, &ElvoraDialog::makeEnvironment},
    {gadget::kMakeReflection, &ElvoraDialog::makeReflection},
    {gadget::kMakeSun, &ElvoraDialog::makeSun},
    {gadget::kSunFromLight, &ElvoraDialog::sunFromLight},
    {gadget::kSetUpGI, &ElvoraDialog::setUpGI},
    {gadget::kMakeLights, &ElvoraDialog::makeLights},
    {gadget::kRotateToNorth, &ElvoraDialog::rotateToNorth},
    {gadget::kUseSpheres, &ElvoraDialog::useSpheres},
    {gadget::kDeleteEarlierSets, &ElvoraDialog::deleteEarlierSets},
    {gadget::kSwitchOffLights, &ElvoraDialog::switchOffLights},
    {gadget::kSaveOnClose, &ElvoraDialog::saveOnClose},
    {gadget::kAllCollections, &ElvoraDialog::allCollections},
    {gadget::kReportNoMatch, &ElvoraDialog::reportNoMatch},
    {gadget::kVrayGIEnvironment, &ElvoraDialog::vrayGIEnvironment},
    {gadget::kVraySunMulti, &ElvoraDialog::vraySunMulti},
    {gadget::kVrayEditorBackground, &ElvoraDialog::vrayEditorBackground},
    {gadget::kEditorBackgroundNote, &ElvoraDialog::editorBackgroundNote},
    {gadget::kVrayRefraction, &ElvoraDialog::vrayRefraction},
    {gadget::kRememberCollection, &ElvoraDialog::rememberCollection},
    {gadget::kConfirmClear, &ElvoraDialog::confirmClear},
};

// Combo boxes and their fields.
struct ComboOption {
  int32_t gadget;
  int32_t ElvoraDialog::*field;
};
constexpr ComboOption kCombos[] = {
    {gadget::kLightKind, &ElvoraDialog::lightKind},
    {gadget::kRenderEngine, &ElvoraDialog::renderEngine},
    {gadget::kPreviewSize, &ElvoraDialog::previewSize},
    {gadget::kColorMapping, &ElvoraDialog::colorMapping},
    {gadget::kBrdfMode, &ElvoraDialog::brdfMode},
};

// The widest integer range of the host, for gadgets without a range of their own.
constexpr int32_t kIntMin = -2147483647;
constexpr int32_t kIntMax = 2147483647;

constexpr int32_t kVrayGadgets[] = {
    gadget::kVrayRefraction, gadget::kVraySunMulti,         gadget::kVrayGIEnvironment,
    gadget::kLinkBox,        gadget::kVrayEditorBackground, gadget::kColorMapping,
    gadget::kBrdfMode,       gadget::kLightsmithIntensity};

}  // namespace

void ElvoraDialog::ResetOptions() {
  makeBackground = makeEnvironment = makeReflection = makeSun = true;
  sunFromLight = setUpGI = makeLights = true;
  lightKind = 0;
  renderEngine = 0;
  rotateToNorth = true;
  useSpheres = false;
  deleteEarlierSets = false;
  switchOffLights = true;
  sphereRadius = 5000.0;
  previewSize = preview_size::kDefault;
  saveOnClose = false;
  maxCollections = 25;
  allCollections = searchName = allKeywords = reportNoMatch = false;
  vrayGIEnvironment = false;
  vraySunMulti = true;
  vrayEditorBackground = false;
  editorBackgroundNote = true;
  vrayRefraction = true;
  colorMapping = 0;
  rememberCollection = false;
  confirmClear = true;
  lightsmithScale = kFreshLightsmithScale;
  brdfMode = 1;
  lightsmithIntensity = 2.0;
}

void ElvoraDialog::ShowOptions() {
  for (const CheckOption& c : kChecks) SetBool(c.gadget, this->*c.field);
  for (const ComboOption& c : kCombos) SetInt32(c.gadget, this->*c.field, kIntMin, kIntMax, 1);
  SetInt32(gadget::kMaxCollections, maxCollections, 1);
  SetMeter(gadget::kSphereRadius, sphereRadius, 0.0, 1.0e308, 1.0);
  SetFloat(gadget::kLightsmithScale, lightsmithScale, 0.0, 1.0e308, 0.1, kFormatPlain);
  SetFloat(gadget::kLightsmithIntensity, lightsmithIntensity, 0.1, 1.0e308, 0.1, kFormatPlain);
  SetInt32(gadget::kSearchField, searchName ? gadget::kSearchName : gadget::kSearchComment, kIntMin,
           kIntMax, 1);
  SetInt32(gadget::kMatchMode, allKeywords ? gadget::kMatchAll : gadget::kMatchAny, kIntMin,
           kIntMax, 1);
}

void ElvoraDialog::ReadOptions() {
  for (const CheckOption& c : kChecks) GetBool(c.gadget, &(this->*c.field));
  for (const ComboOption& c : kCombos) GetInt32(c.gadget, &(this->*c.field));
  GetInt32(gadget::kMaxCollections, &maxCollections);
  GetFloat(gadget::kSphereRadius, &sphereRadius);
  GetFloat(gadget::kLightsmithScale, &lightsmithScale);
  GetFloat(gadget::kLightsmithIntensity, &lightsmithIntensity);
  int32_t choice = 0;
  if (GetInt32(gadget::kSearchField, &choice)) searchName = choice != gadget::kSearchComment;
  if (GetInt32(gadget::kMatchMode, &choice)) allKeywords = choice == gadget::kMatchAll;
}

void ElvoraDialog::EnableEngineOptions(int32_t engine) {
  if (engine == 1) {
    for (int32_t id : kVrayGadgets) Enable(id, true);
    Enable(gadget::kVrayRefraction, makeReflection);
    Enable(gadget::kUseSpheres, false);
    Enable(gadget::kSphereRadius, false);
    for (int32_t id : {gadget::kSetUpGI, gadget::kMakeSun, gadget::kMakeLights, gadget::kLightKind,
                       gadget::kSwitchOffLights, gadget::kDeleteEarlierSets})
      Enable(id, true);
    // Vray brings its own sun: the check boxes are unticked, the fields follow at the next read.
    SetBool(gadget::kMakeSun, false);
    SetBool(gadget::kVraySunMulti, false);
    Enable(gadget::kVraySunMulti, false);
  } else if (engine == 0) {
    for (int32_t id : kVrayGadgets) Enable(id, false);
    Enable(gadget::kUseSpheres, true);
    if (useSpheres) Enable(gadget::kSphereRadius, true);
    Enable(gadget::kSetUpGI, true);
    Enable(gadget::kMakeSun, true);
    SetBool(gadget::kMakeSun, true);
    for (int32_t id : {gadget::kMakeLights, gadget::kLightKind, gadget::kSwitchOffLights,
                       gadget::kDeleteEarlierSets})
      Enable(id, true);
  }
}

bool ElvoraDialog::HandleOption(int32_t id) {
  auto check = [this](int32_t gadgetId, bool& field) { GetBool(gadgetId, &field); };
  switch (id) {
    case gadget::kSetUpGI:
      check(id, setUpGI);
      break;
    case gadget::kMakeBackground:
      check(id, makeBackground);
      if (vrayInstalled) Enable(gadget::kVrayEditorBackground, makeBackground);
      break;
    case gadget::kMakeEnvironment:
      check(id, makeEnvironment);
      if (vrayInstalled) Enable(gadget::kVrayGIEnvironment, makeEnvironment);
      break;
    case gadget::kMakeReflection:
      check(id, makeReflection);
      if (renderEngine == 1) Enable(gadget::kVrayRefraction, makeReflection);
      break;
    case gadget::kMakeSun:
      check(id, makeSun);
      if (makeSun && renderEngine == 1 && vrayInstalled) Enable(gadget::kVraySunMulti, true);
      if (!makeSun) Enable(gadget::kVraySunMulti, false);
      break;
    case gadget::kMakeLights:
      check(id, makeLights);
      Enable(gadget::kLightKind, makeLights);
      break;
    case gadget::kLightKind:
      GetInt32(id, &lightKind);
      break;
    case gadget::kSwitchOffLights:
      check(id, switchOffLights);
      break;
    case gadget::kRotateToNorth:
      check(id, rotateToNorth);
      break;
    case gadget::kDeleteEarlierSets:
      check(id, deleteEarlierSets);
      break;
    case gadget::kRenderEngine:
      RenderEngineChanged();
      break;
    case gadget::kVrayRefraction:
      check(id, vrayRefraction);
      break;
    case gadget::kVraySunMulti:
      check(id, vraySunMulti);
      break;
    case gadget::kVrayGIEnvironment:
      check(id, vrayGIEnvironment);
      break;
    case gadget::kSearchField: {
      int32_t v = 0;
      GetInt32(id, &v);
      searchName = v == gadget::kSearchName;
      break;
    }
    case gadget::kMatchMode: {
      int32_t v = 0;
      GetInt32(id, &v);
      allKeywords = v == gadget::kMatchAll;
      break;
    }
    case gadget::kReportNoMatch:
      check(id, reportNoMatch);
      break;
    case gadget::kRememberCollection:
      check(id, rememberCollection);
      break;
    case gadget::kSunFromLight:
      check(id, sunFromLight);
      break;
    case gadget::kUseSpheres:
      check(id, useSpheres);
      Enable(gadget::kSphereRadius, useSpheres);
      break;
    case gadget::kSphereRadius:
      GetFloat(id, &sphereRadius);
      break;
    case gadget::kConfirmClear:
      check(id, confirmClear);
      break;
    case gadget::kEditorBackgroundNote:
      check(id, editorBackgroundNote);
      break;
    default:
      return false;
  }
  return true;
}

void ElvoraDialog::RenderEngineChanged() {
  const int32_t previous = renderEngine == 1 && !vrayInstalled ? 0 : renderEngine;
  GetInt32(gadget::kRenderEngine, &renderEngine);
  if (renderEngine == 1 && !vrayInstalled) {
    renderEngine = previous;
    SetInt32(gadget::kRenderEngine, previous, kIntMin, kIntMax, 1);
  }
  EnableEngineOptions(renderEngine);
}

bool ElvoraDialog::TagLinkedObject(Document* doc) {
  CustomGui* linkBox = FindCustomGui(gadget::kLinkBox, kGuiLinkBox);
  if (!linkBox) {
    ConsolePrint("Elvora Loader: could not locate the linkbox gui.");
    return true;
  }
  SceneObject* object = linkBox->GetLinkedObject(doc);
  if (!object) return true;
  SceneTag* tag = SceneTag::Alloc(vray::kObjectTag);
  if (!tag) return true;
  doc->AddUndo(kUndoChange, object);
  object->InsertTag(tag);
  tag->SetParameter(vray::kObjectMatteAlpha, 0.0);
  tag->SetParameter(vray::kObjectMatteSurface, int32_t{1});
  tag->SetParameter(vray::kObjectMatteShadows, int32_t{1});
  for (int32_t id : {vray::kObjectVisibleToCamera, vray::kObjectVisibleToGI,
                     vray::kObjectVisibleToReflections, vray::kObjectVisibleToRefractions})
    tag->SetParameter(id, int32_t{0});
  tag->Message(kMsgUpdate);
  return true;
}

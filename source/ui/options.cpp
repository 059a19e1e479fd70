// The options shown and read back through the option table, the rules that
// enable their gadgets, and their handlers.
#include "elvora.h"
#include "ids.h"

namespace {

// The gadgets tied to engine 1. EnableEngineOptions turns them all on for engine 1 and all off for
// engine 0.
constexpr int32_t kVrayGadgets[] = {
    gadget::kVrayRefraction, gadget::kVraySunMulti,         gadget::kVrayGIEnvironment,
    gadget::kLinkBox,        gadget::kVrayEditorBackground, gadget::kColorMapping,
    gadget::kBrdfMode,       gadget::kLightsmithIntensity};

}  // namespace

void ElvoraDialog::ShowOption(const OptionRow& row) {
  // Integer gadgets take int limits, so the double limits are truncated. kIntMin and kIntMax fit
  // exactly.
  const auto whole = [](double limit) { return static_cast<int32_t>(limit); };
  switch (row.kind) {
    case OptionKind::CheckBox:
      // The member pointers are applied to this, because the dialog is itself a ManagerOptions and
      // holds the option fields.
      SetBool(row.gadget, this->*row.flag);
      break;
    case OptionKind::Choice:
    case OptionKind::Whole:
      SetInt32(row.gadget, this->*row.whole, whole(row.min), whole(row.max), whole(row.step));
      break;
    case OptionKind::Metres:
      SetMeter(row.gadget, this->*row.real, row.min, row.max, row.step);
      break;
    case OptionKind::Number:
      SetFloat(row.gadget, this->*row.real, row.min, row.max, row.step, kFormatPlain);
      break;
    case OptionKind::RadioPair:
      // The radio group is shown by setting it to the id of the button that matches the field.
      SetInt32(row.gadget, this->*row.flag ? row.onButton : row.offButton, whole(row.min),
               whole(row.max), whole(row.step));
      break;
  }
}

void ElvoraDialog::ReadOption(const OptionRow& row) {
  switch (row.kind) {
    case OptionKind::CheckBox:
      GetBool(row.gadget, &(this->*row.flag));
      break;
    case OptionKind::Choice:
    case OptionKind::Whole:
      GetInt32(row.gadget, &(this->*row.whole));
      break;
    case OptionKind::Metres:
    case OptionKind::Number:
      GetFloat(row.gadget, &(this->*row.real));
      break;
    case OptionKind::RadioPair: {
      // The field keeps its value when the group can't be read. In the search-field row,
      // onUnlessOff is true, so any choice but kSearchComment makes searchName true. In the
      // match-mode row it is false, so only kMatchAll makes allKeywords true.
      int32_t choice = 0;
      if (GetInt32(row.gadget, &choice))
        this->*row.flag = row.onUnlessOff ? choice != row.offButton : choice == row.onButton;
      break;
    }
  }
}

void ElvoraDialog::ShowOptions() {
  for (const OptionRow& row : OptionTable()) ShowOption(row);
}

// Copies every gadget into its field. AskClose runs this before saving, so the stored values match
// the window.
void ElvoraDialog::ReadOptions() {
  for (const OptionRow& row : OptionTable()) ReadOption(row);
}

void ElvoraDialog::EnableEngineOptions(int32_t engine) {
  // The whole group is enabled first, and refraction is then narrowed to follow makeReflection. In
  // the other order, the group loop would undo that narrowing.
  if (engine == 1) {
    for (int32_t id : kVrayGadgets) Enable(id, true);
    Enable(gadget::kVrayRefraction, makeReflection);
    // The spheres and their radius are off for engine 1 and are enabled again only for engine 0.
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
    // The radius follows useSpheres as it stands in the field, which HandleOption keeps current.
    if (useSpheres) Enable(gadget::kSphereRadius, true);
    Enable(gadget::kSetUpGI, true);
    Enable(gadget::kMakeSun, true);
    SetBool(gadget::kMakeSun, true);
    for (int32_t id : {gadget::kMakeLights, gadget::kLightKind, gadget::kSwitchOffLights,
                       gadget::kDeleteEarlierSets})
      Enable(id, true);
  }
}

// Stores a changed gadget's value in its field at once and updates the gadgets that depend on it.
// Ids it doesn't handle return false, so the caller can deal with them.
bool ElvoraDialog::HandleOption(int32_t id) {
  auto check = [this](int32_t gadgetId, bool& field) { GetBool(gadgetId, &field); };
  switch (id) {
    case gadget::kSetUpGI:
      check(id, setUpGI);
      break;
    case gadget::kMakeBackground:
      check(id, makeBackground);
      // The dependent plug-in gadgets are enabled only when the plug-in was found.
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
      // The sun-multi box is enabled only when the sun is on, engine 1 is chosen and the plug-in
      // is present. It is disabled whenever the sun is off.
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
      // searchName is true only for the name button, and allKeywords below is true only for the
      // match-all button.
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
  // An engine 1 left over without the plug-in counts as 0 when restored. For example, with no
  // plug-in and renderEngine 1 from the preferences, previous is 0. If the combo reads 1, the
  // field goes back to 0 and the combo is redrawn from it.
  const int32_t previous = renderEngine == 1 && !vrayInstalled ? 0 : renderEngine;
  GetInt32(gadget::kRenderEngine, &renderEngine);
  if (renderEngine == 1 && !vrayInstalled) {
    renderEngine = previous;
    // The render-engine gadget is in the table, so FindOption returns a row here.
    ShowOption(*FindOption(gadget::kRenderEngine));
  }
  EnableEngineOptions(renderEngine);
}

// Every path returns true. A missing link box, linked object or tag simply skips the tagging.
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
  // The undo is recorded before InsertTag, so it holds the object as it was before the tag.
  doc->AddUndo(kUndoChange, object);
  object->InsertTag(tag);
  // Matte alpha is set to 0, matte surface and shadows to 1, and the four visibility parameters
  // below to 0.
  tag->SetParameter(vray::kObjectMatteAlpha, 0.0);
  tag->SetParameter(vray::kObjectMatteSurface, int32_t{1});
  tag->SetParameter(vray::kObjectMatteShadows, int32_t{1});
  for (int32_t id : {vray::kObjectVisibleToCamera, vray::kObjectVisibleToGI,
                     vray::kObjectVisibleToReflections, vray::kObjectVisibleToRefractions})
    tag->SetParameter(id, int32_t{0});
  tag->Message(kMsgUpdate);
  return true;
}

// Every id the plug-in shares with the host or its resources, in one place.
#pragma once

#include <cstdint>

#include "vray_ids.h"  // the render engine's types and parameters

namespace ids {

// Plug-ins.
inline constexpr int32_t kLoaderPlugin = 1025128;  // the command, its dialog and its preferences
inline constexpr int32_t kBitmapFlipPlugin = 1025517;

// Dialog resources.
inline constexpr int32_t kManagerDialog = 10001;
inline constexpr int32_t kPreviewDialog = 10077;
inline constexpr int32_t kAboutDialog = 10080;
inline constexpr int32_t kAddCollectionDialog = 10087;

// Plug-in messages.
inline constexpr int32_t kMsgEarlyInit = 0;
inline constexpr int32_t kMsgLoadResources = 1;

// Bitmap Transform shader parameters (description "Xbmflip").
inline constexpr int32_t kFlipTexture = 1000;
inline constexpr int32_t kFlipMirrorU = 1010;
inline constexpr int32_t kFlipMirrorV = 1020;

}  // namespace ids

// Gadgets of the manager window (resource 10001) and of its modal dialogs.
namespace gadget {
inline constexpr int32_t kBanner = 10002;
inline constexpr int32_t kSetPages = 10003;
inline constexpr int32_t kThumbnailPage = 10004;
inline constexpr int32_t kCollectionChooser = 10005;
inline constexpr int32_t kAllCollections = 10006;
inline constexpr int32_t kStatusGroup = 10007;
inline constexpr int32_t kThumbnailGroup = 10008;
inline constexpr int32_t kDetailsPage = 10009;
inline constexpr int32_t kSetList = 10010;
inline constexpr int32_t kReloadCollection = 10011;
inline constexpr int32_t kSetImage = 10012;
inline constexpr int32_t kPreview = 10013;
inline constexpr int32_t kSetName = 10014;
inline constexpr int32_t kSetAuthor = 10015;
inline constexpr int32_t kSetLocation = 10016;
inline constexpr int32_t kSetLink = 10017;
inline constexpr int32_t kComment = 10018;
inline constexpr int32_t kLatitude = 10019;
inline constexpr int32_t kLongitude = 10020;
inline constexpr int32_t kDate = 10021;
inline constexpr int32_t kTime = 10022;
inline constexpr int32_t kLightCount = 10023;
inline constexpr int32_t kSunColour = 10024;
inline constexpr int32_t kLightsmithCount = 10025;
inline constexpr int32_t kApply = 10026;
inline constexpr int32_t kReloadPreset = 10027;
inline constexpr int32_t kEdit = 10028;
inline constexpr int32_t kClear = 10029;
inline constexpr int32_t kSetUpGI = 10030;
inline constexpr int32_t kMakeBackground = 10031;
inline constexpr int32_t kMakeEnvironment = 10032;
inline constexpr int32_t kMakeReflection = 10033;
inline constexpr int32_t kMakeSun = 10034;
inline constexpr int32_t kMakeLights = 10035;
inline constexpr int32_t kLightKind = 10036;
inline constexpr int32_t kSwitchOffLights = 10037;
inline constexpr int32_t kRotateToNorth = 10038;
inline constexpr int32_t kDeleteEarlierSets = 10039;
inline constexpr int32_t kRenderEngine = 10040;
inline constexpr int32_t kVrayRefraction = 10041;
inline constexpr int32_t kVrayEditorBackground = 10042;
inline constexpr int32_t kVraySunMulti = 10043;
inline constexpr int32_t kVrayGIEnvironment = 10044;
inline constexpr int32_t kColorMapping = 10045;
inline constexpr int32_t kLinkBox = 10046;
inline constexpr int32_t kBrdfMode = 10047;
inline constexpr int32_t kLightsmithIntensity = 10048;
inline constexpr int32_t kSearchField = 10050;  // radio group: comment or name
inline constexpr int32_t kSearchComment = 10051;
inline constexpr int32_t kSearchName = 10052;
inline constexpr int32_t kKeywords = 10053;
inline constexpr int32_t kMatchMode = 10054;  // radio group: any or all keywords
inline constexpr int32_t kMatchAny = 10055;
inline constexpr int32_t kMatchAll = 10056;
inline constexpr int32_t kReportNoMatch = 10057;
inline constexpr int32_t kApplyFilter = 10058;
inline constexpr int32_t kClearFilter = 10059;
// The twin of kCollectionChooser on the page "Collections and preferences".
inline constexpr int32_t kCollectionsPageChooser = 10061;
inline constexpr int32_t kRememberCollection = 10062;
inline constexpr int32_t kMaxCollections = 10063;
inline constexpr int32_t kAddCollection = 10064;
inline constexpr int32_t kRemoveCollection = 10065;
inline constexpr int32_t kEditorFolder = 10066;
inline constexpr int32_t kSunFromLight = 10067;
inline constexpr int32_t kUseSpheres = 10068;
inline constexpr int32_t kSphereRadius = 10069;
inline constexpr int32_t kLightsmithScale = 10070;
inline constexpr int32_t kPreviewSize = 10071;
inline constexpr int32_t kConfirmClear = 10072;
inline constexpr int32_t kEditorBackgroundNote = 10073;
inline constexpr int32_t kSaveOnClose = 10074;
inline constexpr int32_t kSavePreferences = 10075;
inline constexpr int32_t kCloseManager = 10076;

// The add-collection dialog.
inline constexpr int32_t kOk = 1;
inline constexpr int32_t kCollectionName = 10088;
inline constexpr int32_t kCollectionFolder = 10089;
// The preview dialog.
inline constexpr int32_t kPreviewImage = 10078;
inline constexpr int32_t kPreviewClose = 10079;
// The About box.
inline constexpr int32_t kAboutBanner = 10081;
inline constexpr int32_t kAboutVersion = 10082;
inline constexpr int32_t kAboutNotice = 10083;
inline constexpr int32_t kAboutMakerLink = 10084;
inline constexpr int32_t kAboutFormatLink = 10085;
inline constexpr int32_t kAboutClose = 10086;
}  // namespace gadget

// Thumbnail buttons of the set list: set i has the button FirstId + i. The
// range lies above every other id of the plug-in and its host, so no list,
// however long, gives a thumbnail the id of a gadget or a menu command.
namespace thumbnail {
inline constexpr int32_t kFirstId = 1100000000;
inline constexpr int32_t kMaxCount = 1000000000;  // the most sets a list holds
inline constexpr int32_t IdOf(int32_t index) {
  return kFirstId + index;
}
inline constexpr bool IsThumbnail(int32_t id) {
  return id >= kFirstId && id - kFirstId < kMaxCount;
}
inline constexpr int32_t IndexOf(int32_t id) {
  return id - kFirstId;
}
// A load keeps at most kMaxCount sets, so the last one's id is still a
// 32-bit id, in 32-bit and 64-bit hosts alike.
static_assert(int64_t{kFirstId} + (kMaxCount - 1) <= INT32_MAX);
}  // namespace thumbnail

// Menu commands of the manager window.
namespace menu {
inline constexpr int32_t kAddCollection = 6003;
inline constexpr int32_t kRemoveCollection = 6004;
inline constexpr int32_t kReloadCollection = 6005;
inline constexpr int32_t kReloadPreset = 6006;
inline constexpr int32_t kSavePreferences = 6007;
inline constexpr int32_t kCloseManager = 6010;
inline constexpr int32_t kApply = 6012;
inline constexpr int32_t kClear = 6013;
inline constexpr int32_t kEdit = 6014;
inline constexpr int32_t kHelp = 6020;
inline constexpr int32_t kAbout = 6030;
}  // namespace menu

// Keys of the preference container stored under kLoaderPlugin.
namespace pref {
inline constexpr int32_t kEditorFolder = 1205;
inline constexpr int32_t kMaxCollections = 1206;
inline constexpr int32_t kCollectionCount = 1207;
inline constexpr int32_t kCurrentCollection = 1208;
inline constexpr int32_t kUseSpheres = 1210;
inline constexpr int32_t kSphereRadius = 1215;
inline constexpr int32_t kSaveOnClose = 1220;
inline constexpr int32_t kPreviewSize = 1225;
inline constexpr int32_t kReportNoMatch = 1230;
inline constexpr int32_t kSunFromLight = 1232;
inline constexpr int32_t kEditorBackgroundNote = 1236;
inline constexpr int32_t kConfirmClear = 1238;
inline constexpr int32_t kCollectionFolder0 = 1250;  // folder of collection i: 1250 + 2i
inline constexpr int32_t kCollectionName0 = 1251;    // name of collection i: 1251 + 2i
inline constexpr int32_t kLightsmithScale = 1270;
// 1250 + 2i is 1270 for the eleventh collection, the Lightsmith scale's key:
// that one folder lives at 1249 instead, so neither value overwrites the other.
inline constexpr int32_t kEleventhCollectionFolder = 1249;

inline constexpr int32_t CollectionFolderKey(int32_t i) {
  return i == 10 ? kEleventhCollectionFolder : kCollectionFolder0 + 2 * i;
}
inline constexpr int32_t CollectionNameKey(int32_t i) {
  return kCollectionName0 + 2 * i;
}
}  // namespace pref

// Names the scene builder gives what it makes; earlier sets are found by them.
namespace scene_name {
inline constexpr const char* kSetGroup = "Elvora_Set";
inline constexpr const char* kWarning = "Important! Do not rename any of these objects!!";
inline constexpr const char* kBackgroundSky = "Elvora_BGSky";
inline constexpr const char* kEnvironmentSky = "Elvora_ENSky";
inline constexpr const char* kReflectionSky = "Elvora_RESky";
inline constexpr const char* kSun = "Elvora_Sun";
inline constexpr const char* kEnvironmentLight = "Elvora_EnvLight";
inline constexpr const char* kVrayEditorBackground = "Elvora_Vray_editorBG";
inline constexpr const char* kLightsmithIllumination = "Elvora LS illum.";
inline constexpr const char* kLightsmithFrame = "Elvora LS frame";
}  // namespace scene_name

// Entries of the render engine combo box.
enum class RenderEngine : int32_t { kHost = 0, kVray = 1 };

// Entries of the texture preview size combo box.
namespace preview_size {
inline constexpr int32_t kDefault = 7000;
inline constexpr int32_t kSmallest = 7001;  // the first entry that names a size
inline constexpr int32_t kLargest = 7008;
}  // namespace preview_size

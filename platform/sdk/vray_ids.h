// Vray for C4D, the render engine plug-in: its node types and the parameters
// a plug-in sets on them. The engine's stand-in registers the types and
// describes the parameters (their names there are in its description files).
#pragma once

#include <cstdint>

namespace vray {

// Node types. The post effect's type is also the engine's render-engine value.
inline constexpr int32_t kPostEffect = 1019782;
inline constexpr int32_t kMaterial = 1020295;
inline constexpr int32_t kLightTag = 1020441;
inline constexpr int32_t kObjectTag = 1021738;  // compositing for one object

// Post effect: global illumination and colour mapping.
inline constexpr int32_t kGIOn = 1050;
inline constexpr int32_t kColorMappingType = 1200;
inline constexpr int32_t kColorMappingDark = 1201;
inline constexpr int32_t kColorMappingBright = 1202;
inline constexpr int32_t kColorMappingGamma = 1203;
inline constexpr int32_t kColorMappingSubpixel = 1206;
inline constexpr int32_t kColorMappingDontAffect = 1207;
inline constexpr int32_t kColorMappingLinear = 1212;

// Post effect: the environment slots. A slot links a shader; the background
// slot has no switch and no multiplier (0).
struct EnvironmentSlot {
  int32_t shader, on, rotation, multiplier;
};
inline constexpr EnvironmentSlot kBackgroundSlot{1186, 0, 1301, 0};
inline constexpr EnvironmentSlot kGISlot{1187, 1327, 1307, 1308};
inline constexpr EnvironmentSlot kReflectionSlot{1188, 1328, 1312, 1313};
inline constexpr EnvironmentSlot kRefractionSlot{1189, 1329, 1317, 1318};

// Material.
inline constexpr int32_t kMaterialDirectIllumination = 9;
inline constexpr int32_t kMaterialDirectIlluminationSubdivs = 14;
inline constexpr int32_t kMaterialEditorPreviewSize = 500;
inline constexpr int32_t kMaterialUseDiffuse = 2000;
inline constexpr int32_t kMaterialUseLuminosity = 2001;
inline constexpr int32_t kMaterialUseSpecular = 2005;
inline constexpr int32_t kMaterialUseTransparency = 2009;
inline constexpr int32_t kMaterialLuminosityColor = 3000;
inline constexpr int32_t kMaterialTransparencyTextureOn = 3107;
inline constexpr int32_t kMaterialLuminosityTransparency = 3204;
inline constexpr int32_t kMaterialLuminosityMultiplier = 3207;
inline constexpr int32_t kMaterialLuminosityCompensate = 3209;
inline constexpr int32_t kMaterialLuminosityDirect = 3235;
inline constexpr int32_t kMaterialLuminosityDirectMultiplier = 3236;
inline constexpr int32_t kMaterialDiffuseTexture = 4100;
inline constexpr int32_t kMaterialLuminosityTexture = 4102;
inline constexpr int32_t kMaterialTransparencyTexture = 4122;

// Light tag.
inline constexpr int32_t kLightSubdivs = 1005;
inline constexpr int32_t kLightKind = 1009;
inline constexpr int32_t kLightInvisible = 1010;
inline constexpr int32_t kLightSunOn = 1011;
inline constexpr int32_t kLightSunIntensity = 1015;
inline constexpr int32_t kLightSunSkyOn = 1020;
inline constexpr int32_t kLightSunSizeMultiplier = 1026;
inline constexpr int32_t kLightUseTexture = 1030;
inline constexpr int32_t kLightTexture = 1031;
inline constexpr int32_t kLightTextureResolutionMode = 1036;
inline constexpr int32_t kLightMeshMode = 1095;
inline constexpr int32_t kLightAffectReflections = 1099;
inline constexpr int32_t kLightMeshObject = 1200;

// Object tag.
inline constexpr int32_t kObjectVisibleToCamera = 1101;
inline constexpr int32_t kObjectVisibleToGI = 1102;
inline constexpr int32_t kObjectVisibleToReflections = 1103;
inline constexpr int32_t kObjectVisibleToRefractions = 1104;
inline constexpr int32_t kObjectMatteAlpha = 1127;
inline constexpr int32_t kObjectMatteSurface = 1130;
inline constexpr int32_t kObjectMatteShadows = 1132;

}  // namespace vray

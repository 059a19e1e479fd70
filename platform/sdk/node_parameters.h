// Parameter ids of the host's own node types, and the values some of them
// take. The host's node tables give these their defaults; a plug-in sets
// them by these names. What a parameter does in a real renderer is the
// host's business: the names say what the stand-in host and its pictures
// read them as.
#pragma once

#include <cstdint>

// Light object (kTypeLight).
inline constexpr int32_t kLightColor = 90000;        // vector
inline constexpr int32_t kLightBrightness = 90001;   // real
inline constexpr int32_t kLightType = 90002;         // integer, one of kLightType...
inline constexpr int32_t kLightShadow = 90003;       // integer, one of kLightShadow...
inline constexpr int32_t kLightOuterRadius = 90013;  // real
inline constexpr int32_t kLightAreaShape = 100015;   // integer, one of kLightAreaShape...
inline constexpr int32_t kLightTypeOmni = 0;
inline constexpr int32_t kLightTypeSpot = 1;
inline constexpr int32_t kLightTypeSun = 3;
inline constexpr int32_t kLightTypeArea = 8;  // lights from everywhere at once
inline constexpr int32_t kLightShadowNone = 0;
inline constexpr int32_t kLightShadowArea = 2;
inline constexpr int32_t kLightAreaShapeRectangle = 0;
inline constexpr int32_t kLightAreaShapeSphere = 5;

// Sphere object (kTypeSphere).
inline constexpr int32_t kSphereRadius = 1110;    // real
inline constexpr int32_t kSphereSegments = 1111;  // integer
inline constexpr int32_t kSpherePerfect = 1113;   // integer: rendered as a perfect sphere

// Phong tag (kTypePhongTag).
inline constexpr int32_t kPhongAngleLimit = 1001;  // integer

// Texture tag (kTypeTextureTag).
inline constexpr int32_t kTextureTagMaterial = 1010;    // link
inline constexpr int32_t kTextureTagProjection = 1004;  // integer, one of kProjection...
inline constexpr int32_t kTextureTagLengthU = 1014;     // real; a negative length mirrors
inline constexpr int32_t kProjectionSpherical = 0;
inline constexpr int32_t kProjectionUVW = 3;
inline constexpr int32_t kProjectionObjectUV = 6;  // the object's own UV coordinates

// Compositing tag (kTypeCompositingTag): each integer 1 or 0.
inline constexpr int32_t kCompositingCastsShadows = 1000;
inline constexpr int32_t kCompositingReceivesShadows = 1001;
inline constexpr int32_t kCompositingSelfShadowing = 1002;
inline constexpr int32_t kCompositingSeenByReflections = 1003;
inline constexpr int32_t kCompositingSeenByGI = 1017;
inline constexpr int32_t kCompositingSeenByCamera = 1127;
inline constexpr int32_t kCompositingSeenByRays = 1128;
inline constexpr int32_t kCompositingSeenByTransparency = 1129;
inline constexpr int32_t kCompositingCompositeBackground = 1142;

// Standard material (kTypeStandardMaterial).
inline constexpr int32_t kMaterialColor = 2100;              // vector
inline constexpr int32_t kMaterialLuminanceStrength = 1112;  // real
inline constexpr int32_t kMaterialEditorPreviewSize = 500;   // integer, a preview code
inline constexpr int32_t kMaterialColorTexture = 8000;       // link
inline constexpr int32_t kMaterialLuminanceTexture = 8002;   // link
inline constexpr int32_t kMaterialAlphaTexture = 8007;       // link

// Bitmap shader (kTypeBitmapShader).
inline constexpr int32_t kBitmapFile = 1000;           // file
inline constexpr int32_t kBitmapGamma = 2011;          // real
inline constexpr int32_t kBitmapInterpolation = 2017;  // integer
inline constexpr int32_t kBitmapInterpolationNone = 0;
inline constexpr int32_t kBitmapInterpolationSmooth = 2;

// Filter shader (kTypeFilterShader).
inline constexpr int32_t kFilterTexture = 1001;  // link: the shader filtered
inline constexpr int32_t kFilterGamma = 1011;    // real: each component raised to this power

// Render settings.
inline constexpr int32_t kRenderEngine = 5300;  // integer: 0 the host's, else a post effect's type
inline constexpr int32_t kRenderOutputDepth = 5077;  // integer

// Menu groups (MenuGroupText).
inline constexpr int32_t kShaderMenuGroup = 1002;

// Every id the plug-in shares with the host or its resources, in one place.
#pragma once

#include <cstdint>

namespace ids {

// Plug-ins.
inline constexpr int32_t kLoaderPlugin = 1025128;  // the command, its dialog and its preferences
inline constexpr int32_t kBitmapFlipPlugin = 1025517;
inline constexpr int32_t kVrayPostEffect = 1019782;  // Vray for C4D, also its render-engine value

// Dialog resources.
inline constexpr int32_t kManagerDialog = 10001;

// Plug-in messages.
inline constexpr int32_t kMsgEarlyInit = 0;
inline constexpr int32_t kMsgLoadResources = 1;

// Bitmap Transform shader parameters (description "Xbmflip").
inline constexpr int32_t kFlipTexture = 1000;
inline constexpr int32_t kFlipMirrorU = 1010;
inline constexpr int32_t kFlipMirrorV = 1020;

}  // namespace ids

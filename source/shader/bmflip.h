// Bitmap Transform: a channel shader that samples its child shader with the
// texture coordinate mirrored in U, in V, or both.
#pragma once

#include "c4d.h"

class BitmapFlip final : public ShaderData {
 public:
  bool Init(Node* node) override;
  bool Message(Node* node, int32_t type, void* data) override;
  int32_t GetRenderInfo(Shader* sh) override;
  int32_t InitRender(Shader* sh, const RenderInit& init) override;
  void FreeRender(Shader* sh) override;
  // Safe from many render threads at once: it writes nothing in the shader
  // nor in the caller's channel data.
  Vec3 Output(Shader* sh, ChannelData* cd) override;

 private:
  // Sampling is the renderer's innermost call, so it takes no branch: a
  // missing child is a hook that answers black, and each coordinate is
  // mapped as u * scale + offset (1 - u mirrored; u + -0.0, which is u
  // exactly, even -0.0, as it is).
  void SetMirror(bool u, bool v);

  Shader* child_ = nullptr;          // borrowed from the shader tree while rendering is prepared
  ShaderData* childHook_ = nullptr;  // the child's hook, or the black one once Init ran
  double scaleU_ = 1.0, scaleV_ = 1.0, offsetU_ = -0.0, offsetV_ = -0.0;
};

// Registers the description "Xbmflip" and the shader; true when both were accepted.
bool RegisterBitmapFlip();

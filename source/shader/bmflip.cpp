#include "shader/bmflip.h"

#include <vector>

#include "ids.h"

namespace {

// Stands in for the child's hook when there is no child to sample.
class BlackShader final : public ShaderData {
 public:
  Vec3 Output(Shader*, ChannelData*) override { return Vec3{0.0, 0.0, 0.0}; }
};
BlackShader theBlackShader;

NodeData* AllocBitmapFlip() {
  return HostNew<BitmapFlip>();
}

// The child linked in 1000, resolved in the node's document.
Shader* LinkedChild(Node* node) {
  Document* doc = node->GetDocument();
  if (!doc) return nullptr;
  return static_cast<Shader*>(
      doc->ResolveLink(node->GetDataContainer()->GetLink(ids::kFlipTexture), kTypeAnyShader));
}

// Is `node` the shader `root` or anywhere among the shaders below it?
bool HoldsOrIs(Shader* root, const Node* node) {
  std::vector<Shader*> pending{root};
  while (!pending.empty()) {
    Shader* s = pending.back();
    pending.pop_back();
    if (s == node) return true;
    for (Shader* c = s->GetDown(); c; c = c->GetNext()) pending.push_back(c);
  }
  return false;
}

}  // namespace

bool BitmapFlip::Init(Node*) {
  child_ = nullptr;
  childHook_ = &theBlackShader;
  SetMirror(false, false);
  return true;
}

void BitmapFlip::SetMirror(bool u, bool v) {
  scaleU_ = u ? -1.0 : 1.0;
  offsetU_ = u ? 1.0 : -0.0;
  scaleV_ = v ? -1.0 : 1.0;
  offsetV_ = v ? 1.0 : -0.0;
}

bool BitmapFlip::Message(Node* node, int32_t type, void* data) {
  ParamContainer* params = node->GetDataContainer();
  // Loaded into a channel that already has a shader: that shader becomes the child.
  if (type == kMsgInitialChannel && data) {
    Shader* adopted = static_cast<InitialChannelData*>(data)->shader;
    // A shader cannot become its own child, nor the child of one below it.
    if (adopted && !HoldsOrIs(adopted, node)) {
      adopted->Remove();
      if (adopted->InsertUnder(node)) params->SetLink(ids::kFlipTexture, adopted->GetLink());
    }
  }
  ForwardShaderMessage(LinkedChild(node), type, data);
  return true;
}

int32_t BitmapFlip::GetRenderInfo(Shader*) {
  return 16;
}

int32_t BitmapFlip::InitRender(Shader* sh, const RenderInit& init) {
  const ParamContainer* params = sh->GetDataContainer();
  SetMirror(params->GetBool(ids::kFlipMirrorU, false), params->GetBool(ids::kFlipMirrorV, false));
  child_ = init.doc ? static_cast<Shader*>(
                          init.doc->ResolveLink(params->GetLink(ids::kFlipTexture), kTypeAnyShader))
                    : nullptr;
  const int32_t result = child_ ? child_->InitRender(init) : kRenderInitOk;
  if (result == kRenderInitCycle) child_ = nullptr;  // the link leads back into this chain: black
  // Sampling calls the child's hook itself, as the host's sampler would.
  ShaderData* hook = child_ ? static_cast<ShaderData*>(child_->GetHook()) : nullptr;
  childHook_ = hook ? hook : &theBlackShader;
  return result == kRenderInitCycle ? kRenderInitOk : result;
}

void BitmapFlip::FreeRender(Shader*) {
  if (child_) child_->FreeRender();
  child_ = nullptr;
  childHook_ = &theBlackShader;
}

Vec3 BitmapFlip::Output(Shader*, ChannelData* cd) {
  // The child samples a mirrored copy: the caller's coordinate is never
  // written, and the child's colour goes straight into the caller's.
  const Vec3& p = cd->p;
  ChannelData mirrored{{p.x * scaleU_ + offsetU_, p.y * scaleV_ + offsetV_, p.z}};
  return childHook_->Output(child_, &mirrored);
}

bool RegisterBitmapFlip() {
  HostString name = MenuGroupText(1002) + HostString("Bitmap Transform");
  if (!RegisterDescription(ids::kBitmapFlipPlugin, "Xbmflip", PluginGlobalResource())) return false;
  return RegisterShaderPlugin(ids::kBitmapFlipPlugin, name, 0, &AllocBitmapFlip, "Xbmflip", 0);
}

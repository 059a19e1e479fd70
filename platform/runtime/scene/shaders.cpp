// The host's own shaders.
#include <cmath>
#include <vector>

#include "host_memory.h"
#include "runtime/image_library.h"
#include "scene/node_types.h"

namespace {

double Wrap(double t) {
  return t - std::floor(t);
}

// Bitmap shader: the image of its file parameter, loaded at
// preparation and sampled nearest-pixel with U across and V down from the
// top edge, tiling outside 0..1. Without a file or image it answers black.
class BitmapShader final : public ShaderData {
 public:
  int32_t InitRender(Shader* sh, const RenderInit&) override {
    pixels_.clear();
    width_ = height_ = 0;
    FilePath file = sh->GetDataContainer()->GetFile(kBitmapFile);
    if (file.IsEmpty()) return kRenderInitOk;
    // Full precision for the renderer; an unreadable image renders black, as a missing one.
    host::image::Header header;
    if (host::image::ReadRgbFloat(file.Path(), host::image::kTextureLimits, &header, &pixels_) ==
        host::image::Result::Ok) {
      width_ = header.width;
      height_ = header.height;
    }
    return kRenderInitOk;
  }
  void FreeRender(Shader*) override {
    pixels_.clear();
    pixels_.shrink_to_fit();
    width_ = height_ = 0;
  }
  Vec3 Output(Shader*, ChannelData* cd) override {
    if (width_ == 0) return {};
    int x = std::min(width_ - 1, static_cast<int>(Wrap(cd->p.x) * width_));
    int y = std::min(height_ - 1, static_cast<int>(Wrap(cd->p.y) * height_));
    const float* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 3];
    return {p[0], p[1], p[2]};
  }

 private:
  std::vector<float> pixels_;
  int width_ = 0, height_ = 0;
};

// Filter shader: samples the shader linked in kFilterTexture and raises each
// component to the power of kFilterGamma (so 1.0 passes the colour
// through and 0.4545 brightens the mid-tones, as a display gamma).
class FilterShader final : public ShaderData {
 public:
  int32_t InitRender(Shader* sh, const RenderInit& init) override {
    const ParamContainer* data = sh->GetDataContainer();
    power_ = data->GetDouble(kFilterGamma, 1.0);
    NodeLink link = data->GetLink(kFilterTexture);
    Node* linked = init.doc ? init.doc->ResolveLink(link, kTypeAnyShader)
                            : ResolveLinkAnywhere(link, kTypeAnyShader);
    child_ = static_cast<Shader*>(linked);
    const int32_t result = child_ ? child_->InitRender(init) : kRenderInitOk;
    if (result == kRenderInitCycle) child_ = nullptr;  // a chain back into itself renders black
    return result == kRenderInitCycle ? kRenderInitOk : result;
  }
  void FreeRender(Shader*) override {
    if (child_) child_->FreeRender();
    child_ = nullptr;
  }
  Vec3 Output(Shader*, ChannelData* cd) override {
    if (!child_) return {};
    Vec3 c = child_->Sample(cd);
    auto f = [this](double v) { return v > 0.0 ? std::pow(v, power_) : v; };
    return {f(c.x), f(c.y), f(c.z)};
  }

 private:
  Shader* child_ = nullptr;
  double power_ = 1.0;
};

}  // namespace

NodeData* AllocBitmapShader() {
  return HostNew<BitmapShader>();
}
NodeData* AllocFilterShader() {
  return HostNew<FilterShader>();
}

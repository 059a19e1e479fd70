// Custom GUIs: file names, bitmap buttons, hyperlinks and link boxes.
#include "dialogs/dialog_model.h"
#include "parallel.h"
#include "runtime/dialog_control.h"
#include "runtime/image_library.h"
#include "scene/node_state.h"

int32_t CustomGui::GetType() const {
  return gadget_->guiType;
}

bool CustomGui::SetFile(const FilePath& file) {
  if (gadget_->guiType != kGuiFileName) return false;
  gadget_->file = file;
  return true;
}

FilePath CustomGui::GetFile() const {
  return gadget_->guiType == kGuiFileName ? gadget_->file : FilePath();
}

// Records only the path; the old picture and waiting size are reset so the next ButtonImage or
// ButtonPictureSize works from the new file. When ShouldFail reports a bitmap failure, `result`
// gets kImageNoMemory and the button keeps whatever image it had.
bool CustomGui::SetImageFile(const FilePath& file, int32_t* result) {
  if (gadget_->guiType != kGuiBitmapButton) return false;
  // A button looks at nothing until it is drawn: a list of thousands of
  // thumbnails costs nothing more than their names. A file that turns out to
  // be missing, or no image the host reads, draws as an empty button.
  const bool kept = !host::internal::ShouldFail(host::Resource::Bitmap);
  if (result) *result = kept ? kImageOk : kImageNoMemory;
  if (!kept) return false;
  gadget_->imageSource = gadget_->imageFile = file.Path();
  gadget_->picture = ButtonPicture();
  gadget_->waitingWidth = gadget_->waitingHeight = 0;
  return true;
}

// Copies the bitmap's pixels at once into packed RGB rows of 3 bytes per pixel, so a 4 x 2 bitmap
// gives 24 bytes. Clearing `imageFile` leaves nothing waiting, and the source "bitmap" makes
// ForgetButtonPicture refuse it, since there is no file to read it back from.
bool CustomGui::SetImage(const BaseBitmap* bitmap) {
  if (gadget_->guiType != kGuiBitmapButton || !bitmap ||
      host::internal::ShouldFail(host::Resource::Bitmap))
    return false;
  ButtonPicture p;
  p.width = bitmap->GetWidth();
  p.height = bitmap->GetHeight();
  p.rgb.resize(static_cast<size_t>(p.width) * p.height * 3);
  for (int32_t y = 0; y < p.height; ++y)
    for (int32_t x = 0; x < p.width; ++x) {
      const Vec3 c = bitmap->GetPixel(x, y);
      // Row y starts y * width pixels in, and each pixel takes 3 bytes: with width 4, pixel (1, 1)
      // starts at (4 + 1) * 3 = 15.
      uint8_t* o = &p.rgb[(static_cast<size_t>(y) * p.width + x) * 3];
      o[0] = host::image::Byte(c.x);
      o[1] = host::image::Byte(c.y);
      o[2] = host::image::Byte(c.z);
    }
  gadget_->picture = std::move(p);
  gadget_->imageFile.clear();
  gadget_->imageSource = "bitmap";
  return true;
}

bool CustomGui::RemoveImage() {
  if (gadget_->guiType != kGuiBitmapButton) return false;
  gadget_->picture = ButtonPicture();
  gadget_->imageFile.clear();
  gadget_->imageSource.clear();
  return true;
}

// A waiting file is decoded once, fitted to minWidth x minHeight, and the stored picture is served
// from then on. The name is taken out of `imageFile` before decoding, so a failed decode is never
// retried and leaves the picture as it was.
const ButtonPicture* ButtonImage(GadgetState* g) {
  if (!g || g->imageSource.empty()) return nullptr;
  if (!g->imageFile.empty()) {
    const std::string file = std::move(g->imageFile);
    // A moved-from string has an unspecified value; clearing it makes sure the file no longer
    // counts as waiting.
    g->imageFile.clear();
    g->waitingWidth = g->waitingHeight = 0;
    host::image::Header fitted;
    if (host::image::ReadRgb8Fitted(file, g->minWidth, g->minHeight, &fitted, &g->picture.rgb) ==
        host::image::Result::Ok) {
      g->picture.width = fitted.width;
      g->picture.height = fitted.height;
    }
  }
  return g->picture.width > 0 ? &g->picture : nullptr;
}

// Only buttons whose file still waits are collected, so decoded buttons and buttons without an
// image cost nothing; the rest are decoded across the I/O worker count.
void DecodeButtonImages(const std::vector<GadgetState*>& gadgets) {
  std::vector<GadgetState*> waiting;
  for (GadgetState* g : gadgets)
    if (g && !g->imageSource.empty() && !g->imageFile.empty()) waiting.push_back(g);
  // Each call touches its own button only.
  auto decode = [&](int32_t i, int32_t) { ButtonImage(waiting[static_cast<size_t>(i)]); };
  ParallelFor(static_cast<int32_t>(waiting.size()), ParallelIoWorkerCount(), decode);
}

// A waiting file's header is read at most once: the fitted size is cached in
// waitingWidth/waitingHeight, where 0 means not read yet. A header that cannot be read drops the
// file, so a later ButtonImage returns null.
PictureSize ButtonPictureSize(GadgetState* g) {
  if (!g || g->imageSource.empty()) return {};
  if (g->imageFile.empty()) return {g->picture.width, g->picture.height};
  if (g->waitingWidth == 0) {
    host::image::Header fitted;
    if (host::image::FittedSize(g->imageFile, g->minWidth, g->minHeight, &fitted) !=
        host::image::Result::Ok) {
      g->imageFile.clear();  // draws as an empty button, as when its decoding fails
      return {};
    }
    g->waitingWidth = fitted.width;
    g->waitingHeight = fitted.height;
  }
  return {g->waitingWidth, g->waitingHeight};
}

bool CustomGui::SetLinkText(const HostString& target, const HostString& label) {
  if (gadget_->guiType != kGuiHyperlink) return false;
  gadget_->linkTarget = target;
  gadget_->linkLabel = label;
  return true;
}

// Resolves the stored link in the given document and returns it only when it is an object node;
// other node kinds, an unresolved link or a null document give null.
SceneObject* CustomGui::GetLinkedObject(const Document* doc) const {
  if (gadget_->guiType != kGuiLinkBox || !doc) return nullptr;
  Node* n = doc->ResolveLink(gadget_->linked, 0);
  NodeState* s = NodeState::Of(n);
  return s && s->kind == NodeKind::Object ? static_cast<SceneObject*>(n) : nullptr;
}

namespace host {
// Frees a decoded picture by putting its source file back to wait, so it is decoded again when
// next needed. Pictures set from a bitmap are refused because they cannot be read back, and
// buttons with nothing decoded have nothing to free.
bool ForgetButtonPicture(GeDialog* dialog, int32_t id) {
  GadgetState* g = dialog ? DialogState::Of(dialog)->Find(id) : nullptr;
  if (!g || g->guiType != kGuiBitmapButton || g->picture.width == 0) return false;
  if (g->imageSource.empty() || g->imageSource == "bitmap") return false;
  g->imageFile = g->imageSource;
  // Keeping the size lets ButtonPictureSize answer without reading the header again.
  g->waitingWidth = g->picture.width;  // the size it had is the size it will have
  g->waitingHeight = g->picture.height;
  g->picture = ButtonPicture();
  return true;
}
}  // namespace host

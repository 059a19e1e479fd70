// User areas: drawing into an RGB raster of the area's size.
#include <algorithm>
#include <cmath>

#include "dialogs/dialog_model.h"
#include "ground/service_hooks.h"
#include "runtime/dialog_control.h"
#include "runtime/font5x7.h"

struct UserAreaState {
  GadgetState* gadget = nullptr;
  BaseBitmap* raster = nullptr;  // owned
  Vec3 pen{0, 0, 0};
  Vec3 textFg{1, 1, 1};
  Vec3 textBg{-1, -1, -1};  // negative: transparent
  int32_t redraws = 0;
  bool stale = false;                  // a drawing was asked for and has not been made yet
  std::vector<host::DrawnText> texts;  // what the last drawing wrote
  static UserAreaState* Of(const GeUserArea& a) { return a.state_; }
};

namespace {

// The host's interface colours, unless a window gave its own.
const Vec3 kHostBackground{0x33 / 255.0, 0x33 / 255.0, 0x33 / 255.0};
const Vec3 kHostText{0xDD / 255.0, 0xDD / 255.0, 0xDD / 255.0};
Vec3 g_background = kHostBackground;
Vec3 g_text = kHostText;
const host::AreaTextFace* g_face = nullptr;

Vec3 InterfaceColour(int32_t id) {
  switch (id) {
    case kColorBackground:
      return g_background;
    case kColorText:
      return g_text;
    default:
      return {0.5, 0.5, 0.5};
  }
}

void FreeRaster(UserAreaState* s) {
  if (s->raster) {
    // The raster belongs to the area, not to anybody's loose bitmaps.
    host::internal::CountLive(host::Resource::Bitmap, +1);
    BaseBitmap::Free(s->raster);
  }
}

}  // namespace

GeUserArea::GeUserArea() : state_(new UserAreaState()) {}

GeUserArea::~GeUserArea() {
  if (state_->gadget) state_->gadget->area = nullptr;
  FreeRaster(state_);
  delete state_;
}

bool GeUserArea::Init() {
  return true;
}
void GeUserArea::DrawMsg(int32_t, int32_t, int32_t, int32_t, const ParamContainer&) {}

int32_t GeUserArea::GetWidth() const {
  return state_->raster ? state_->raster->GetWidth() : 0;
}
int32_t GeUserArea::GetHeight() const {
  return state_->raster ? state_->raster->GetHeight() : 0;
}

void GeUserArea::DrawSetPen(const Vec3& colour) {
  state_->pen = colour;
}
void GeUserArea::DrawSetPen(int32_t interfaceColour) {
  state_->pen = InterfaceColour(interfaceColour);
}

void GeUserArea::DrawRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  BaseBitmap* r = state_->raster;
  if (!r) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, r->GetWidth() - 1);
  y2 = std::min(y2, r->GetHeight() - 1);
  for (int32_t y = y1; y <= y2; ++y)
    for (int32_t x = x1; x <= x2; ++x) r->SetPixel(x, y, state_->pen);
}

void GeUserArea::DrawBitmap(const BaseBitmap* bitmap, int32_t x, int32_t y, int32_t w, int32_t h,
                            int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH, int32_t mode) {
  BaseBitmap* r = state_->raster;
  if (!r || !bitmap || w <= 0 || h <= 0 || srcW <= 0 || srcH <= 0) return;
  for (int32_t dy = 0; dy < h; ++dy) {
    for (int32_t dx = 0; dx < w; ++dx) {
      int32_t tx = x + dx, ty = y + dy;
      if (tx < 0 || ty < 0 || tx >= r->GetWidth() || ty >= r->GetHeight()) continue;
      int32_t sx, sy;
      if (mode == kBitmapScale) {
        sx = srcX + static_cast<int32_t>(static_cast<int64_t>(dx) * srcW / w);
        sy = srcY + static_cast<int32_t>(static_cast<int64_t>(dy) * srcH / h);
      } else {
        if (dx >= srcW || dy >= srcH) continue;
        sx = srcX + dx;
        sy = srcY + dy;
      }
      if (sx < 0 || sy < 0 || sx >= bitmap->GetWidth() || sy >= bitmap->GetHeight()) continue;
      r->SetPixel(tx, ty, bitmap->GetPixel(sx, sy));
    }
  }
}

void GeUserArea::DrawSetTextCol(const Vec3& foreground, const Vec3& background) {
  state_->textFg = foreground;
  state_->textBg = background;
}

void GeUserArea::DrawSetTextCol(int32_t foreground, int32_t background) {
  DrawSetTextCol(InterfaceColour(foreground), InterfaceColour(background));
}

void GeUserArea::DrawText(const HostString& text, int32_t x, int32_t y) {
  BaseBitmap* r = state_->raster;
  if (!r) return;
  state_->texts.push_back({text.ToUtf8(), x, y});
  if (g_face) {
    g_face->Draw(*r, state_->texts.back().text, x, y, state_->textFg, state_->textBg);
    return;
  }
  for (int32_t i = 0; i < text.GetLength(); ++i) {
    char16_t c = text.At(i);
    const uint8_t* glyph = GlyphFor(c);
    int32_t cellX = x + i * kCellWidth;
    for (int32_t cy = 0; cy < kCellHeight; ++cy) {
      for (int32_t cx = 0; cx < kCellWidth; ++cx) {
        bool ink = cx < kGlyphWidth && cy < kGlyphHeight && (glyph[cx] >> cy) & 1;
        if (ink)
          r->SetPixel(cellX + cx, y + cy, state_->textFg);
        else if (state_->textBg.x >= 0)
          r->SetPixel(cellX + cx, y + cy, state_->textBg);
      }
    }
  }
}

int32_t GeUserArea::DrawGetTextWidth(const HostString& text) const {
  return g_face ? g_face->Width(text.ToUtf8()) : text.GetLength() * kCellWidth;
}
int32_t GeUserArea::DrawGetFontHeight() const {
  return g_face ? g_face->LineHeight() : kCellHeight;
}

void GeUserArea::GetColorRGB(int32_t interfaceColour, int32_t* r, int32_t* g, int32_t* b) const {
  Vec3 c = InterfaceColour(interfaceColour);
  *r = static_cast<int32_t>(std::lround(c.x * 255));
  *g = static_cast<int32_t>(std::lround(c.y * 255));
  *b = static_cast<int32_t>(std::lround(c.z * 255));
}

void GeUserArea::Redraw() {
  ++state_->redraws;
  DrawArea(*this);
}

void AttachAreaRaster(GeUserArea& area, GadgetState* gadget, int32_t width, int32_t height) {
  UserAreaState* s = UserAreaState::Of(area);
  FreeRaster(s);
  s->gadget = gadget;
  s->raster = BaseBitmap::Alloc();
  if (s->raster) {
    host::internal::CountLive(host::Resource::Bitmap, -1);
    s->raster->Init(width, height);
  }
}

void DetachAreaRaster(GeUserArea& area) {
  UserAreaState* s = UserAreaState::Of(area);
  if (s->gadget) s->gadget->area = nullptr;
  s->gadget = nullptr;
}

namespace {
// Draws now what was asked for since the last look.
void DrawIfStale(const GeUserArea& area) {
  UserAreaState* s = UserAreaState::Of(area);
  if (!s->stale || !s->raster) return;
  s->stale = false;
  s->texts.clear();
  // An area paints itself in the interface's background first, as the host's
  // own areas do: what a plug-in leaves undrawn (beside an image narrower
  // than the area) shows that, never black.
  BaseBitmap& raster = *s->raster;
  for (int32_t y = 0; y < raster.GetHeight(); ++y)
    for (int32_t x = 0; x < raster.GetWidth(); ++x) raster.SetPixel(x, y, g_background);
  ParamContainer msg;
  GeUserArea& drawn = const_cast<GeUserArea&>(area);  // drawing fills the area's own raster
  drawn.DrawMsg(0, 0, drawn.GetWidth() - 1, drawn.GetHeight() - 1, msg);
}
}  // namespace

const BaseBitmap* AreaRaster(const GeUserArea& area) {
  DrawIfStale(area);
  return UserAreaState::Of(area)->raster;
}

// Headless, nobody looks at an area until it is pictured or its texts are
// read, so the drawing is made then: an area whose picture is never needed
// never decodes the images it draws.
void DrawArea(GeUserArea& area) {
  UserAreaState::Of(area)->stale = true;
}

namespace host {
std::vector<DrawnText> DrawnTexts(const GeUserArea& area) {
  DrawIfStale(area);
  return UserAreaState::Of(area)->texts;
}
const BaseBitmap* UserAreaRaster(const GeUserArea& area) {
  return AreaRaster(area);
}

void SetAreaTextFace(const AreaTextFace* face) {
  g_face = face;
  // What the open dialogs' areas wrote with the other face is drawn again.
  for (GeDialog* dialog : OpenDialogs())
    for (const auto& [id, gadget] : DialogState::Of(dialog)->gadgets)
      if (gadget->area) DrawArea(*gadget->area);
}
void SetInterfaceColours(const Vec3& background, const Vec3& text) {
  g_background = background;
  g_text = text;
}
void ResetInterfaceColours() {
  SetInterfaceColours(kHostBackground, kHostText);
}

bool ResizeUserArea(GeDialog* dialog, int32_t id, int32_t width, int32_t height) {
  GadgetState* g = dialog ? DialogState::Of(dialog)->Find(id) : nullptr;
  if (!g || !g->area || width < 1 || height < 1) return false;
  UserAreaState* s = UserAreaState::Of(*g->area);
  if (!s->raster) return false;
  if (s->raster->GetWidth() == width && s->raster->GetHeight() == height) return true;
  s->raster->Init(width, height);
  DrawArea(*g->area);
  return true;
}
}  // namespace host

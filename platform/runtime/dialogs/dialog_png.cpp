// Pictures of dialogs: a simple layout of the resource's tree (groups
// stacked or side by side, the front page of each page group), gadgets drawn
// as boxes with their labels and values, user areas as they drew themselves
// and bitmap buttons with their images. Only what falls inside the picture is
// drawn, and only those buttons' images are decoded: a library of thousands
// of thumbnails costs the few that show.
#include <algorithm>
#include <cmath>
#include <tuple>

#include "dialogs/dialog_model.h"
#include "runtime/dialog_control.h"
#include "runtime/font5x7.h"
#include "runtime/image_library.h"

namespace host {
namespace {

constexpr int kPad = 4;
constexpr int kLine = kCellHeight + 6;

// A colour component as the picture keeps it: rounded through single precision first.
uint8_t PictureByte(double v) {
  return image::Byte(static_cast<float>(v));
}

struct Canvas {
  int w, h;
  std::vector<uint8_t> px;  // RGB bytes: a 4,000-pixel picture in 48 MB
  Canvas(int width, int height)
      : w(width), h(height), px(static_cast<size_t>(width) * height * 3) {}
  void Set(int x, int y, Vec3 c) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 3];
    p[0] = PictureByte(c.x);
    p[1] = PictureByte(c.y);
    p[2] = PictureByte(c.z);
  }
  // Visits only the part on the canvas: a dialog taller than the canvas
  // fills many gadgets that lie wholly below it.
  void Fill(int x, int y, int fw, int fh, Vec3 c) {
    const int x1 = static_cast<int>(std::min<int64_t>(int64_t{x} + fw, w));
    const int y1 = static_cast<int>(std::min<int64_t>(int64_t{y} + fh, h));
    for (int j = std::max(y, 0); j < y1; ++j)
      for (int i = std::max(x, 0); i < x1; ++i) Set(i, j, c);
  }
  void Frame(int x, int y, int fw, int fh, Vec3 c) {
    for (int i = 0; i < fw; ++i) Set(x + i, y, c), Set(x + i, y + fh - 1, c);
    for (int j = 0; j < fh; ++j) Set(x, y + j, c), Set(x + fw - 1, y + j, c);
  }
  void Text(const std::string& utf8, int x, int y, Vec3 c) {
    HostString t(utf8);
    for (int32_t i = 0; i < t.GetLength(); ++i) {
      char16_t ch = t.At(i);
      const uint8_t* glyph = GlyphFor(ch);
      for (int gx = 0; gx < kGlyphWidth; ++gx)
        for (int gy = 0; gy < kGlyphHeight; ++gy)
          if ((glyph[gx] >> gy) & 1) Set(x + i * kCellWidth + gx, y + gy, c);
    }
  }
  void Image(const BaseBitmap* b, int x, int y, int fw, int fh) {
    if (!b) return;
    for (int j = 0; j < fh && j < b->GetHeight(); ++j)
      for (int i = 0; i < fw && i < b->GetWidth(); ++i) Set(x + i, y + j, b->GetPixel(i, j));
  }
  void Picture(const ButtonPicture* p, int x, int y, int fw, int fh) {
    if (!p) return;
    for (int j = 0; j < fh && j < p->height; ++j)
      for (int i = 0; i < fw && i < p->width; ++i) {
        const uint8_t* c = &p->rgb[(static_cast<size_t>(j) * p->width + i) * 3];
        Set(x + i, y + j, {c[0] / 255.0, c[1] / 255.0, c[2] / 255.0});
      }
  }
};

const Vec3 kBack{0.2, 0.2, 0.2}, kBox{0.28, 0.28, 0.28}, kEdge{0.45, 0.45, 0.45},
    kInk{0.87, 0.87, 0.87}, kDim{0.5, 0.5, 0.5}, kAccent{0.9, 0.6, 0.2};

int TextWidth(const std::string& s) {
  return HostString(s).GetLength() * kCellWidth;
}

std::string ValueText(const GadgetState* g) {
  const auto& v = g->value;
  if (const HostString* s = std::get_if<HostString>(&v)) return s->ToUtf8();
  if (const double* d = std::get_if<double>(&v)) return HostString::FromDouble(*d).ToUtf8();
  if (const int32_t* i = std::get_if<int32_t>(&v)) {
    if (g->kind == GadgetKind::ComboBox)
      for (const auto& e : g->entries)
        if (e.first == *i) return e.second.ToUtf8();
    return std::to_string(*i);
  }
  return {};
}

// A gadget and its place in the picture.
struct Placed {
  const GadgetState* gadget;
  GadgetRect rect;
};

struct Layout {
  const DialogState* s;

  // The page a tab group shows: its value when that names one of its own
  // pages, else its first page; none for a tab group without pages. Only a
  // child may be answered, so the walk always goes down the tree.
  const GadgetState* FrontPage(const GadgetState* tabs) const {
    if (tabs->children.empty()) return nullptr;
    const int32_t* v = std::get_if<int32_t>(&tabs->value);
    const bool ownPage =
        v && std::find(tabs->children.begin(), tabs->children.end(), *v) != tabs->children.end();
    return s->Find(ownPage ? *v : tabs->children.front());
  }

  // The cells of a group: children in rows of `columns` (one column when
  // vertical, one row when horizontal), each column as wide as its widest.
  struct Grid {
    std::vector<int> colW, rowH;
  };
  Grid GridOf(const GadgetState* g) const {
    std::vector<std::pair<int, int>> sizes;
    for (int32_t c : g->children) sizes.push_back(Size(s->Find(c)));
    const int cols = g->layout == "horizontal" ? std::max<int>(1, static_cast<int>(sizes.size()))
                     : g->layout == "columns"  ? std::max(1, g->columns)
                                               : 1;
    Grid grid;
    grid.colW.assign(static_cast<size_t>(cols), 0);
    grid.rowH.assign(sizes.empty() ? 0 : (sizes.size() + cols - 1) / cols, 0);
    for (size_t i = 0; i < sizes.size(); ++i) {
      grid.colW[i % cols] = std::max(grid.colW[i % cols], sizes[i].first);
      grid.rowH[i / cols] = std::max(grid.rowH[i / cols], sizes[i].second);
    }
    return grid;
  }

  std::pair<int, int> Size(const GadgetState* g) const {
    int w = 0, h = kLine;
    const GadgetKind k = g->kind;
    std::string label = g->label.ToUtf8();
    if (k == GadgetKind::Group || k == GadgetKind::Page || k == GadgetKind::RadioGroup) {
      Grid grid = GridOf(g);
      w = kPad;
      for (int cw : grid.colW) w += cw + kPad;
      h = kPad;
      for (int rh : grid.rowH) h += rh + kPad;
      if (!g->status.IsEmpty())
        h += kLine, w = std::max(w, TextWidth(g->status.ToUtf8()) + 2 * kPad);
    } else if (k == GadgetKind::Tabs) {
      int headers = kPad;
      for (int32_t c : g->children) headers += TextWidth(s->Find(c)->label.ToUtf8()) + 3 * kPad;
      const GadgetState* front = FrontPage(g);
      auto inner = front ? Size(front) : std::pair<int, int>{0, 0};
      w = std::max(headers, inner.first);
      h = kLine + inner.second;
    } else if (k == GadgetKind::UserArea) {
      w = g->minWidth;
      h = g->minHeight;
    } else if (k == GadgetKind::ListView) {
      w = 120;
      for (const auto& [row, data] : g->rows)
        w = std::max(w, TextWidth(data.GetString(kListColumnName).ToUtf8()) + 2 * kPad);
      h = std::max<int>(kLine * 3, kLine * static_cast<int>(g->rows.size()) + kPad);
    } else if (k == GadgetKind::CustomGui && g->guiType == kGuiBitmapButton) {
      // Sized by its picture, which a waiting file's header tells without decoding it.
      const PictureSize picture = ButtonPictureSize(const_cast<GadgetState*>(g));
      w = picture.width > 0 ? picture.width + 2 : 32;
      h = picture.width > 0 ? picture.height + 2 : 32;
    } else if (k == GadgetKind::CheckBox) {
      w = 14 + TextWidth(label);
    } else if (k == GadgetKind::ComboBox) {
      w = 60;
      for (const auto& e : g->entries) w = std::max(w, TextWidth(e.second.ToUtf8()) + 20);
    } else {
      std::string text =
          k == GadgetKind::Button || k == GadgetKind::RadioButton ? label : ValueText(g);
      if (k == GadgetKind::CustomGui && g->guiType == kGuiHyperlink) text = g->linkLabel.ToUtf8();
      if (k == GadgetKind::CustomGui && g->guiType == kGuiFileName) text = g->file.Path();
      w = std::max(60, TextWidth(text) + 2 * kPad + (k == GadgetKind::RadioButton ? 14 : 0));
    }
    return {std::max(w, g->minWidth), std::max(h, g->minHeight)};
  }

  // Places `g` at (x, y) and what it holds inside it, in the order they are
  // drawn: a group after its children (its status line goes below them), a
  // tab group before its page. Only the front page of a tab group unless
  // `everyPage`, which puts every page where the front one goes.
  void Place(const GadgetState* g, int x, int y, bool everyPage, std::vector<Placed>* out) const {
    auto [w, h] = Size(g);
    const GadgetKind k = g->kind;
    if (k == GadgetKind::Group || k == GadgetKind::Page || k == GadgetKind::RadioGroup) {
      Grid grid = GridOf(g);
      const int cols = static_cast<int>(grid.colW.size()),
                rows = static_cast<int>(grid.rowH.size());
      int cy = y + kPad;
      for (int r = 0; r < rows; ++r) {
        int cx = x + kPad;
        for (int col = 0; col < cols; ++col) {
          size_t i = static_cast<size_t>(r * cols + col);
          if (i < g->children.size()) Place(s->Find(g->children[i]), cx, cy, everyPage, out);
          cx += grid.colW[static_cast<size_t>(col)] + kPad;
        }
        cy += grid.rowH[static_cast<size_t>(r)] + kPad;
      }
      out->push_back({g, {x, y, w, h}});
    } else if (k == GadgetKind::Tabs) {
      out->push_back({g, {x, y, w, h}});
      if (everyPage) {
        for (int32_t page : g->children)
          if (const GadgetState* p = s->Find(page)) Place(p, x, y + kLine, everyPage, out);
      } else if (const GadgetState* front = FrontPage(g)) {
        Place(front, x, y + kLine, everyPage, out);
      }
    } else {
      out->push_back({g, {x, y, w, h}});
    }
  }

  // The dialog's gadgets from the top down, below the title bar.
  std::vector<Placed> PlaceDialog(bool everyPage) const {
    std::vector<Placed> placed;
    int y = kLine + kPad;
    for (int32_t id : s->top) {
      Place(s->Find(id), kPad, y, everyPage, &placed);
      y += Size(s->Find(id)).second + kPad;
    }
    return placed;
  }

  // The whole dialog's size; the picture shows at most 4,000 pixels of it each way.
  std::pair<int, int> CanvasSize() const {
    int w = kPad, h = kPad + kLine;
    for (int32_t id : s->top) {
      auto size = Size(s->Find(id));
      w = std::max(w, size.first + 2 * kPad);
      h += size.second + kPad;
    }
    return {std::min(w, 4000), std::min(h, 4000)};
  }

  // Decodes the waiting pictures of the buttons that show. Answers whether a
  // button's size changed (a file whose header reads but whose pixels do not
  // becomes an empty button), which moves what follows it.
  static bool DecodeShown(const std::vector<Placed>& placed, int w, int h) {
    std::vector<GadgetState*> shown;
    std::vector<PictureSize> before;
    for (const Placed& p : placed) {
      GadgetState* g = const_cast<GadgetState*>(p.gadget);
      if (g->kind != GadgetKind::CustomGui || g->guiType != kGuiBitmapButton ||
          g->imageFile.empty() || !Shows(p.rect, w, h))
        continue;
      // The headers are read here, one after another, so what the console
      // says about them comes in the buttons' order.
      shown.push_back(g);
      before.push_back(ButtonPictureSize(g));
    }
    DecodeButtonImages(shown);
    bool moved = false;
    for (size_t i = 0; i < shown.size(); ++i) moved |= !(ButtonPictureSize(shown[i]) == before[i]);
    return moved;
  }

  // Nothing is drawn above or left of its place, so a gadget placed at or
  // beyond the picture's right or bottom edge leaves no pixel in it.
  static bool Shows(const GadgetRect& r, int w, int h) { return r.x < w && r.y < h; }

  // Draws one placed gadget's own look (a group only its status line).
  void Draw(Canvas& c, const Placed& placed) const {
    const GadgetState* g = placed.gadget;
    const int x = placed.rect.x, y = placed.rect.y, w = placed.rect.width, h = placed.rect.height;
    const GadgetKind k = g->kind;
    Vec3 ink = g->enabled ? kInk : kDim;
    if (k == GadgetKind::Group || k == GadgetKind::Page || k == GadgetKind::RadioGroup) {
      if (g->status.IsEmpty()) return;
      int cy = y + kPad;
      for (int rh : GridOf(g).rowH) cy += rh + kPad;
      c.Text(g->status.ToUtf8(), x + kPad, cy + 3, kInk);
    } else if (k == GadgetKind::Tabs) {
      int hx = x + kPad;
      const GadgetState* front = FrontPage(g);
      for (int32_t ch : g->children) {
        std::string label = s->Find(ch)->label.ToUtf8();
        int tw = TextWidth(label) + 2 * kPad;
        const bool shown = front && ch == front->id;
        c.Fill(hx, y, tw, kLine - 2, shown ? kBox : kBack);
        c.Frame(hx, y, tw, kLine - 2, shown ? kAccent : kEdge);
        c.Text(label, hx + kPad, y + 4, kInk);
        hx += tw + kPad;
      }
    } else if (k == GadgetKind::UserArea) {
      c.Fill(x, y, w, h, kBox);
      if (g->area) c.Image(AreaRaster(*g->area), x, y, w, h);
    } else if (k == GadgetKind::CustomGui && g->guiType == kGuiBitmapButton) {
      c.Frame(x, y, w, h, kEdge);
      c.Picture(ButtonImage(const_cast<GadgetState*>(g)), x + 1, y + 1, w - 2, h - 2);
    } else if (k == GadgetKind::Static) {
      c.Text(ValueText(g), x, y + 4, ink);
    } else if (k == GadgetKind::CheckBox || k == GadgetKind::RadioButton) {
      c.Frame(x, y + 3, 10, 10, ink);
      bool on = false;
      if (k == GadgetKind::CheckBox) {
        const bool* b = std::get_if<bool>(&g->value);
        on = b && *b;
      } else if (const GadgetState* group = s->Find(g->parent)) {
        const int32_t* v = std::get_if<int32_t>(&group->value);
        on = v && *v == g->id;
      }
      if (on) c.Fill(x + 2, y + 5, 6, 6, kAccent);
      c.Text(g->label.ToUtf8(), x + 14, y + 4, ink);
    } else if (k == GadgetKind::ListView) {
      c.Fill(x, y, w, h, kBox);
      c.Frame(x, y, w, h, kEdge);
      int ry = y + 2;
      for (const auto& [row, data] : g->rows) {
        if (ry >= c.h) break;  // rows below the picture
        if (std::find(g->selection.begin(), g->selection.end(), row) != g->selection.end())
          c.Fill(x + 1, ry, w - 2, kLine - 2, kAccent);
        c.Text(data.GetString(kListColumnName).ToUtf8(), x + kPad, ry + 3, kInk);
        ry += kLine;
      }
    } else {
      std::string text = k == GadgetKind::Button ? g->label.ToUtf8() : ValueText(g);
      if (k == GadgetKind::CustomGui && g->guiType == kGuiHyperlink) text = g->linkLabel.ToUtf8();
      if (k == GadgetKind::CustomGui && g->guiType == kGuiFileName) text = g->file.Path();
      if (k == GadgetKind::CustomGui && g->guiType == kGuiLinkBox) text = "";
      c.Fill(x, y, w, h - 2, kBox);
      c.Frame(x, y, w, h - 2, k == GadgetKind::Button ? kAccent : kEdge);
      c.Text(text, x + kPad, y + 4, ink);
    }
  }
};

bool WritePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgb,
              std::string* error) {
  if (!image::WriteRgb8(path, w, h, rgb)) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace

bool WriteDialogPng(const GeDialog* d, const std::string& path, std::string* error) {
  const Layout layout{DialogState::Of(d)};
  std::vector<Placed> placed;
  int w = 0, h = 0;
  do {
    std::tie(w, h) = layout.CanvasSize();
    placed = layout.PlaceDialog(false);
  } while (Layout::DecodeShown(placed, w, h));
  Canvas c(w, h);
  c.Fill(0, 0, c.w, c.h, kBack);
  c.Fill(0, 0, c.w, kLine, kBox);
  c.Text(layout.s->title.ToUtf8(), kPad, 4, kInk);
  for (const Placed& p : placed)
    if (Layout::Shows(p.rect, c.w, c.h)) layout.Draw(c, p);
  return WritePng(path, c.w, c.h, c.px, error);
}

std::map<int32_t, GadgetRect> GadgetRects(const GeDialog* d) {
  std::map<int32_t, GadgetRect> rects;
  for (const Placed& p : Layout{DialogState::Of(d)}.PlaceDialog(true)) rects[p.gadget->id] = p.rect;
  return rects;
}

bool WriteUserAreaPng(const GeDialog* d, int32_t id, const std::string& path, std::string* error) {
  const BaseBitmap* raster = UserAreaRaster(d, id);
  if (!raster) {
    if (error) *error = "gadget " + std::to_string(id) + " is no user area with a drawing";
    return false;
  }
  Canvas c(raster->GetWidth(), raster->GetHeight());
  c.Image(raster, 0, 0, c.w, c.h);
  return WritePng(path, c.w, c.h, c.px, error);
}

}  // namespace host

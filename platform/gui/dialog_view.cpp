/*
 * Builds a dialog's Qt widgets from the host's gadget tree and keeps them in step with it. Sync
 * compares the top-level ids and each container's child ids it built against the model's. Where
 * they differ it drops those widgets and builds new ones. Then each widget shows its gadget's
 * state and the menu bar is refreshed. Widgets are owned in a map keyed by gadget id, and each
 * container remembers the child ids it was built from.
 */
#include "dialog_view.h"

#include <QMenuBar>
#include <QVBoxLayout>

#include "runtime/dialog_control.h"
#include "runtime/gadget_view.h"
#include "session.h"

namespace gui {

DialogView::DialogView(GeDialog* dialog, QWidget* parent) : QWidget(parent), dialog_(dialog) {
  auto* outer = new QVBoxLayout(this);
  menuBar_ = new QMenuBar(this);
  menuBar_->setNativeMenuBar(false);  // the dialog's own menus stay in its window
  outer->setMenuBar(menuBar_);
  body_ = new QVBoxLayout();
  body_->setAlignment(Qt::AlignTop);
  outer->addLayout(body_);
  // Builds the widgets at once, so the view shows the dialog before any later Sync.
  Sync();
}

DialogView::~DialogView() = default;

const GadgetState* DialogView::Gadget(int32_t id) const {
  return Session::IsOpen(dialog_) ? host::FindGadget(dialog_, id) : nullptr;
}

QWidget* DialogView::WidgetOf(int32_t id) const {
  auto it = widgets_.find(id);
  return it == widgets_.end() ? nullptr : it->second->Widget();
}

QString DialogView::Title() const {
  return Session::IsOpen(dialog_) ? QString::fromStdString(host::DialogTitle(dialog_).ToUtf8())
                                  : QString();
}

void DialogView::PicturePainted(int32_t id) {
  auto at = paintedAt_.find(id);
  // A picture painted again moves to the back of the list; the map keeps its list position, so no
  // search is needed.
  if (at != paintedAt_.end()) painted_.erase(at->second);
  paintedAt_[id] = painted_.insert(painted_.end(), id);
  // With kKeptPictures at 400, painting a 401st distinct id pushes out the one painted longest
  // ago, and the host forgets that picture.
  while (painted_.size() > kKeptPictures) {
    int32_t oldest = painted_.front();
    painted_.pop_front();
    paintedAt_.erase(oldest);
    host::ForgetButtonPicture(dialog_, oldest);
  }
}

void DialogView::Build(const GadgetState& g, GadgetWidget* container, int index) {
  std::unique_ptr<GadgetWidget> w = MakeGadgetWidget(*this, g);
  if (!w) return;
  if (container)
    container->Place(w->Widget(), g, index);
  else
    body_->addWidget(w->Widget());
  // Taken before the move, since w is empty after it.
  GadgetWidget* raw = w.get();
  widgets_[g.id] = std::move(w);
  if (raw->IsContainer()) BuildChildren(raw, g);
}

void DialogView::BuildChildren(GadgetWidget* container, const GadgetState& g) {
  container->ClearChildren();
  int index = 0;
  for (int32_t c : g.children)
    if (const GadgetState* child = host::FindGadget(dialog_, c)) Build(*child, container, index++);
  // index counted only children that exist, so a missing id leaves no gap in a grid; all ids are
  // still recorded so the list compares equal to the model's.
  container->builtChildren = g.children;
}

void DialogView::Drop(int32_t id) {
  auto it = widgets_.find(id);
  if (it == widgets_.end()) return;
  if (it->second->IsContainer())
    for (int32_t c : it->second->builtChildren) Drop(c);
  widgets_.erase(id);
}

void DialogView::SyncTree(const std::vector<int32_t>& ids) {
  for (int32_t id : ids) {
    const GadgetState* g = host::FindGadget(dialog_, id);
    auto it = widgets_.find(id);
    // An id with no gadget, or with no built widget, is skipped.
    if (!g || it == widgets_.end()) continue;
    GadgetWidget* w = it->second.get();
    // A group the program emptied and filled again gets new widgets.
    if (w->IsContainer() && w->builtChildren != g->children) {
      for (int32_t c : w->builtChildren) Drop(c);
      BuildChildren(w, *g);
    }
    w->Widget()->setEnabled(g->enabled);
    w->Show(*g);
    if (w->IsContainer()) SyncTree(g->children);
  }
}

void DialogView::SyncMenus() {
  const std::vector<DialogMenu>& menus = host::DialogMenus(dialog_);
  // The signature covers titles, entry ids and labels, so the bar is rebuilt only when one of them
  // changes.
  std::string signature;
  for (const auto& m : menus) {
    signature += m.title.ToUtf8() + "\n";
    for (const auto& e : m.entries)
      signature += std::to_string(e.id) + " " + e.label.ToUtf8() + "\n";
  }
  if (signature == menuSignature_) return;
  menuSignature_ = signature;
  menuBar_->clear();
  for (const auto& m : menus) {
    QMenu* menu = menuBar_->addMenu(QString::fromStdString(m.title.ToUtf8()));
    for (const auto& e : m.entries) {
      // An entry with id 0 becomes a separator.
      if (e.id == 0) {
        menu->addSeparator();
        continue;
      }
      QAction* action = menu->addAction(QString::fromStdString(e.label.ToUtf8()));
      action->setObjectName(QString("menu-%1").arg(e.id));
      // Copied so the slot keeps the id after the loop's entry is gone.
      const int32_t id = e.id;
      connect(action, &QAction::triggered, this, [this, id] { Session::Get().Press(dialog_, id); });
    }
  }
  // A dialog without menus shows no empty bar.
  menuBar_->setVisible(!menus.empty());
}

void DialogView::Sync() {
  if (!Session::IsOpen(dialog_)) return;
  const std::vector<int32_t>& top = host::TopGadgets(dialog_);
  // Any change in the top-level ids rebuilds the whole top level.
  if (builtTop_ != top) {
    for (int32_t id : builtTop_) Drop(id);
    for (int32_t id : top)
      if (const GadgetState* g = host::FindGadget(dialog_, id)) Build(*g, nullptr, 0);
    builtTop_ = top;
  }
  SyncTree(top);
  SyncMenus();
}

}  // namespace gui

// The inside of a dialog's window: its menu bar and the widgets of its
// layout, built from the model's gadget tree and kept in step with it.
#pragma once

#include <QWidget>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "gadget_widgets.h"

class GeDialog;
class QMenuBar;
class QVBoxLayout;

namespace gui {

class DialogView final : public QWidget {
  Q_OBJECT

 public:
  explicit DialogView(GeDialog* dialog, QWidget* parent = nullptr);
  ~DialogView() override;

  GeDialog* Dialog() const { return dialog_; }
  // The gadget's state while the dialog is open, else none.
  const GadgetState* Gadget(int32_t id) const;
  // The widget made for a gadget, or none (tests find gadgets through it).
  QWidget* WidgetOf(int32_t id) const;
  QString Title() const;
  // A bitmap button painted its picture. The pictures of the buttons painted
  // longest ago are dropped (decoded again when they come back into view), so
  // scrolling through thousands of thumbnails keeps memory bounded.
  void PicturePainted(int32_t id);
  static constexpr size_t kKeptPictures = 400;

  // Shows the model again: new or removed gadgets get or lose their widgets,
  // every widget shows its gadget's state, menus and title follow.
  void Sync();

 private:
  void BuildChildren(GadgetWidget* container, const GadgetState& g);
  void Build(const GadgetState& g, GadgetWidget* container, int index);
  void Drop(int32_t id);
  void SyncTree(const std::vector<int32_t>& ids);
  void SyncMenus();

  GeDialog* dialog_;
  QMenuBar* menuBar_ = nullptr;
  QVBoxLayout* body_ = nullptr;
  std::vector<int32_t> builtTop_;
  std::map<int32_t, std::unique_ptr<GadgetWidget>> widgets_;
  std::string menuSignature_;
  std::list<int32_t> painted_;  // most recently painted last
  std::map<int32_t, std::list<int32_t>::iterator> paintedAt_;
};

}  // namespace gui

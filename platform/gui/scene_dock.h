// The active document as its outline shows it: the object tree with types
// and tags, the materials and the post effects. Objects can be dragged into
// a link box.
#pragma once

#include <QDockWidget>
#include <string>

class QTreeWidget;

namespace gui {

class SceneDock final : public QDockWidget {
  Q_OBJECT

 public:
  explicit SceneDock(QWidget* parent = nullptr);
  // Reads the active document again; the tree is rebuilt only when it changed.
  void Refresh();
  QTreeWidget* Tree() const { return tree_; }

 private:
  QTreeWidget* tree_;
  std::string shown_;
};

}  // namespace gui

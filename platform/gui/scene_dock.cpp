#include "scene_dock.h"

#include <QHeaderView>
#include <QMimeData>
#include <QScrollBar>
#include <QTreeWidget>
#include <algorithm>
#include <vector>

#include "gadget_widgets.h"
#include "runtime/scene_json.h"
#include "scene.h"

namespace gui {
namespace {

constexpr int kObjectNameRole = Qt::UserRole;

// Only objects can be dragged; what travels is the object's name, as a
// script's `drop` names it.
class SceneTree final : public QTreeWidget {
 public:
  explicit SceneTree(QWidget* parent) : QTreeWidget(parent) {
    // Long names scroll rather than end in "...".
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  }
  // As wide as the longest line (and room for a usual name before there is
  // one), up to a width that still leaves room beside it; a longer line scrolls.
  QSize sizeHint() const override {
    const int chars = fontMetrics().averageCharWidth();
    const int content = std::max(sizeHintForColumn(0), 24 * chars) + Chrome();
    return {std::clamp(content, minimumSizeHint().width(), 72 * chars),
            QTreeWidget::sizeHint().height()};
  }
  // Never so narrow that a section's heading is cut.
  QSize minimumSizeHint() const override {
    const int heading = fontMetrics().horizontalAdvance("post effects:") + indentation();
    return {heading + Chrome(), QTreeWidget::minimumSizeHint().height()};
  }

 protected:
  QStringList mimeTypes() const override { return {kObjectNameMime}; }
  QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override {
    if (items.isEmpty() || items.first()->data(0, kObjectNameRole).isNull()) return nullptr;
    auto* data = new QMimeData();
    data->setData(kObjectNameMime, items.first()->data(0, kObjectNameRole).toString().toUtf8());
    data->setText(items.first()->data(0, kObjectNameRole).toString());
    return data;
  }

 private:
  int Chrome() const { return 2 * frameWidth() + verticalScrollBar()->sizeHint().width(); }
};

}  // namespace

SceneDock::SceneDock(QWidget* parent) : QDockWidget("Scene", parent) {
  setObjectName("scene");
  tree_ = new SceneTree(this);
  tree_->setHeaderHidden(true);
  tree_->setDragEnabled(true);
  tree_->setDragDropMode(QAbstractItemView::DragOnly);
  setWidget(tree_);
  Refresh();
}

void SceneDock::Refresh() {
  Document* doc = GetActiveDocument();
  std::string outline = doc ? host::DocumentOutline(doc) : std::string();
  if (outline == shown_) return;
  shown_ = outline;
  tree_->clear();
  // The outline: a heading per section ("objects:"), then one line per node,
  // indented two blanks per level; an object line is "NAME  (TYPE, TAGS)".
  std::vector<QTreeWidgetItem*> parents;
  bool objects = false;
  size_t start = 0;
  while (start < outline.size()) {
    size_t end = outline.find('\n', start);
    if (end == std::string::npos) end = outline.size();
    std::string line = outline.substr(start, end - start);
    start = end + 1;
    size_t indent = line.find_first_not_of(' ');
    if (indent == std::string::npos) continue;
    int depth = static_cast<int>(indent / 2);
    QString text = QString::fromStdString(line.substr(indent));
    auto* item = depth == 0 || parents.empty()
                     ? new QTreeWidgetItem(tree_)
                     : new QTreeWidgetItem(parents[static_cast<size_t>(
                           std::min<int>(depth, static_cast<int>(parents.size())) - 1)]);
    item->setText(0, text);
    if (depth == 0) objects = line == "objects:";
    if (depth > 0 && objects) {
      int cut = text.lastIndexOf("  (");
      item->setData(0, kObjectNameRole, cut < 0 ? text : text.left(cut));
    }
    parents.resize(static_cast<size_t>(depth));
    parents.push_back(item);
  }
  tree_->expandAll();
  // The dock is as wide as the outline needs (up to the tree's most); the
  // main window grows for it.
  tree_->setMinimumWidth(tree_->sizeHint().width());
}

}  // namespace gui

// Widgets of the four custom GUIs: a file name with a folder chooser, a
// bitmap button showing its image, a hyperlink, and a link box that takes an
// object dragged from the document tree.
#include <QAbstractButton>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QToolButton>
#include <QUrl>
#include <algorithm>

#include "dialog_view.h"
#include "gadget_widgets.h"
#include "runtime/gadget_view.h"
#include "session.h"

namespace gui {
namespace {

// A path editor plus a folder chooser. Both hand the new path to Send.
class FileNameWidget final : public GadgetWidget {
 public:
  FileNameWidget(DialogView& view, const GadgetState& g) : GadgetWidget(view, g.id) {
    widget_ = new QWidget();
    auto* row = new QHBoxLayout(widget_);
    row->setContentsMargins(0, 0, 0, 0);
    edit_ = new QLineEdit();
    edit_->setObjectName("path");
    // The editor is at least 80 pixels wide, or 30 less than the gadget's minimum width if that is
    // larger.
    edit_->setMinimumWidth(std::max(80, g.minWidth - 30));
    auto* choose = new QToolButton();
    choose->setText("...");
    choose->setToolTip("Choose a folder");
    row->addWidget(edit_, 1);
    row->addWidget(choose);
    QObject::connect(edit_, &QLineEdit::editingFinished, edit_, [this] { Send(edit_->text()); });
    QObject::connect(choose, &QToolButton::clicked, choose, [this] {
      QString folder = QFileDialog::getExistingDirectory(widget_, "Choose a folder", edit_->text());
      // A cancelled chooser returns an empty string, which changes nothing.
      if (!folder.isEmpty()) Send(folder);
    });
  }
  void Show(const GadgetState& g) override {
    QString path = QString::fromStdString(g.file.Path());
    // Text is set only when it differs, so a refresh does not reset what the user is typing.
    if (edit_->text() != path) edit_->setText(path);
  }

 private:
  void Send(const QString& path) {
    const GadgetState* g = view_.Gadget(id_);
    // An unchanged path is not sent, so leaving the field without editing does not set the value
    // again.
    if (g && g->file.Path() != path.toStdString())
      Session::Get().SetValue(view_.Dialog(), id_, path.toStdString());
  }
  QLineEdit* edit_;
};

// Paints the button's picture, decoded only when the button is painted: a
// grid of thousands of thumbnails decodes only those in view.
class PictureButton final : public QAbstractButton {
 public:
  PictureButton(DialogView& view, int32_t id) : view_(view), id_(id) {}
  QSize sizeHint() const override { return minimumSize(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(51, 51, 51));
    const ButtonPicture* p = host::ButtonImage(view_.Dialog(), id_);
    if (p) {
      // The view is told which picture was painted.
      view_.PicturePainted(id_);
      // The QImage wraps the host's bytes, 3 per pixel in rows of width*3, and is used only within
      // this paint.
      QImage image(p->rgb.data(), p->width, p->height, p->width * 3, QImage::Format_RGB888);
      // The picture is scaled to fit while keeping its shape, then centred: 100x50 in a 40x40
      // button becomes 40x20.
      QRect place(QPoint(0, 0), image.size().scaled(size(), Qt::KeepAspectRatio));
      place.moveCenter(rect().center());
      painter.drawImage(place, image);
    }
    if (isDown() || hasFocus())
      painter.setPen(QColor(221, 221, 221)), painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }

 private:
  DialogView& view_;
  int32_t id_;
};

class BitmapButtonWidget final : public GadgetWidget {
 public:
  BitmapButtonWidget(DialogView& view, const GadgetState& g) : GadgetWidget(view, g.id) {
    auto* button = new PictureButton(view, g.id);
    // The size is fixed at the gadget's minimum, never below 16 by 16.
    button->setMinimumSize(std::max(16, g.minWidth), std::max(16, g.minHeight));
    button->setMaximumSize(button->minimumSize());
    button->setCursor(Qt::PointingHandCursor);
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [this] { Session::Get().Press(view_.Dialog(), id_); });
    widget_ = button;
  }
  void Show(const GadgetState& g) override {
    widget_->setToolTip(g.settings.Has(kBitmapButtonTooltip)
                            ? HostText(g.settings.GetString(kBitmapButtonTooltip))
                            : QString());
    // The picture may have changed; it is decoded when painted.
    widget_->update();
  }
};

class HyperlinkWidget final : public GadgetWidget {
 public:
  HyperlinkWidget(DialogView& view, const GadgetState& g) : GadgetWidget(view, g.id) {
    label_ = new QLabel();
    label_->setTextFormat(Qt::RichText);  // the texts below are escaped
    label_->setOpenExternalLinks(true);
    label_->setTextInteractionFlags(Qt::TextBrowserInteraction);
    if (g.minWidth > 0) label_->setMinimumWidth(g.minWidth);
    widget_ = label_;
  }
  // Only web pages open: a set from anywhere may name its link, and a file:,
  // smb: or custom-handler link would open something on this machine.
  void Show(const GadgetState& g) override {
    const QString target = HostText(g.linkTarget), text = HostText(g.linkLabel);
    // Texts are escaped because the label reads rich text. An empty label shows the target.
    const QString shown = (text.isEmpty() ? target : text).toHtmlEscaped();
    if (target.isEmpty()) {
      label_->setText(shown);
      label_->setToolTip(QString());
    } else if (IsWebLink(target)) {
      label_->setText(QString("<a href=\"%1\">%2</a>").arg(target.toHtmlEscaped(), shown));
      label_->setToolTip(target);
    } else {
      label_->setText(shown);
      label_->setToolTip(QString("Not opened: only web links (http, https) open from here. The "
                                 "link is %1")
                             .arg(target));
    }
  }

 private:
  static bool IsWebLink(const QString& target) {
    const QUrl url(target, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A target such as "https:page" has no host and is not opened.
    return url.isValid() && !url.host().isEmpty() && (scheme == "http" || scheme == "https");
  }

  QLabel* label_;
};

// Shows the linked object's name; an object dragged from the document tree
// is dropped into the model as a script's `drop` does.
class LinkField final : public QLineEdit {
 public:
  LinkField(DialogView& view, int32_t id) : view_(view), id_(id) {
    setReadOnly(true);
    setAcceptDrops(true);
    setPlaceholderText("Drag an object here");
  }

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override {
    // Only drags that carry an object name are accepted.
    if (event->mimeData()->hasFormat(kObjectNameMime)) event->acceptProposedAction();
  }
  void dragMoveEvent(QDragMoveEvent* event) override {
    if (event->mimeData()->hasFormat(kObjectNameMime)) event->acceptProposedAction();
  }
  void dropEvent(QDropEvent* event) override {
    std::string name = QString::fromUtf8(event->mimeData()->data(kObjectNameMime)).toStdString();
    // The drop is accepted only if the session took the object.
    if (Session::Get().DropObject(view_.Dialog(), id_, name)) event->acceptProposedAction();
  }

 private:
  DialogView& view_;
  int32_t id_;
};

class LinkBoxWidget final : public GadgetWidget {
 public:
  LinkBoxWidget(DialogView& view, const GadgetState& g) : GadgetWidget(view, g.id) {
    field_ = new LinkField(view, g.id);
    if (g.minWidth > 0) field_->setMinimumWidth(g.minWidth);
    widget_ = field_;
  }
  void Show(const GadgetState& g) override {
    field_->setText(QString::fromStdString(host::LinkedObjectName(g)));
  }

 private:
  LinkField* field_;
};

}  // namespace

// Any other GUI type gives nullptr.
std::unique_ptr<GadgetWidget> MakeCustomGuiWidget(DialogView& view, const GadgetState& g) {
  switch (g.guiType) {
    case kGuiFileName:
      return std::make_unique<FileNameWidget>(view, g);
    case kGuiBitmapButton:
      return std::make_unique<BitmapButtonWidget>(view, g);
    case kGuiHyperlink:
      return std::make_unique<HyperlinkWidget>(view, g);
    case kGuiLinkBox:
      return std::make_unique<LinkBoxWidget>(view, g);
    default:
      return nullptr;
  }
}

}  // namespace gui

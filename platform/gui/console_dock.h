// The host's console: every line the plug-ins and the host printed.
#pragma once

#include <QDockWidget>

class QPlainTextEdit;

namespace gui {

class ConsoleDock final : public QDockWidget {
  Q_OBJECT

 public:
  explicit ConsoleDock(QWidget* parent = nullptr);
  // Adds the lines printed since the last look.
  void Refresh();
  QPlainTextEdit* Text() const { return text_; }

 private:
  QPlainTextEdit* text_;
  size_t shown_ = 0;
};

}  // namespace gui

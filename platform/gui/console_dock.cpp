/*
 * Mirrors the host's console log into a read-only text view. Refresh appends only the entries past
 * the count already shown, and starts over if the log has shrunk.
 */
#include "console_dock.h"

#include <QPlainTextEdit>

#include "runtime/host_control.h"

namespace gui {

ConsoleDock::ConsoleDock(QWidget* parent) : QDockWidget("Console", parent) {
  setObjectName("console");
  text_ = new QPlainTextEdit(this);
  text_->setReadOnly(true);
  // At most 5000 lines are kept; the oldest go first.
  text_->setMaximumBlockCount(5000);
  setWidget(text_);
  Refresh();
}

void ConsoleDock::Refresh() {
  const auto& log = host::ConsoleLog();
  // A log shorter than the count shown can only mean it was cleared, so the view starts over.
  if (log.size() < shown_) {  // the log was cleared
    text_->clear();
    shown_ = 0;
  }
  for (; shown_ < log.size(); ++shown_) text_->appendPlainText(QString::fromStdString(log[shown_]));
}

}  // namespace gui

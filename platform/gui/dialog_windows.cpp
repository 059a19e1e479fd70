/*
 * Puts a DialogView in a window: a plain top-level window for a dialog that does not wait, or a
 * QDialog run modally. Both copy the view's title after each sync. The modal one syncs itself on
 * the session's Synced signal and finishes once the dialog is no longer open.
 */
#include "dialog_windows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QVBoxLayout>

#include "session.h"

namespace gui {

DialogWindow::DialogWindow(GeDialog* dialog, QWidget* parent) : QWidget(parent, Qt::Window) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  view_ = new DialogView(dialog, this);
  layout->addWidget(view_);
  setWindowTitle(view_->Title());
  // Opens at the size its content asks for (a window shown without a size
  // would get at most two thirds of the screen).
  resize(sizeHint());
}

void DialogWindow::Sync() {
  view_->Sync();
  setWindowTitle(view_->Title());
}

void DialogWindow::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps the window open when the session's Close refuses.
  if (Session::IsOpen(Dialog()) && !Session::Get().Close(Dialog())) event->ignore();
}

ModalDialogWindow::ModalDialogWindow(GeDialog* dialog, QWidget* parent) : QDialog(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  view_ = new DialogView(dialog, this);
  layout->addWidget(view_);
  setWindowTitle(view_->Title());
  resize(sizeHint());
  connect(&Session::Get(), &Session::Synced, this, &ModalDialogWindow::Sync);
}

void ModalDialogWindow::Sync() {
  if (!Session::IsOpen(view_->Dialog())) {
    // The model closed the dialog, which ends exec.
    done(QDialog::Accepted);
    return;
  }
  view_->Sync();
  setWindowTitle(view_->Title());
}

void ModalDialogWindow::reject() {
  // Escape or the close button ends the window only when the dialog is already closed or Close
  // succeeds.
  if (!Session::IsOpen(view_->Dialog()) || Session::Get().Close(view_->Dialog()))
    done(QDialog::Rejected);
}

void RunModalDialog(GeDialog* dialog) {
  int busy = Session::Get().PauseBusy();
  {
    // The window is destroyed at the end of this block, before the paused busy state is resumed.
    ModalDialogWindow window(dialog, QApplication::activeWindow());
    window.exec();
  }
  Session::Get().ResumeBusy(busy);
}

}  // namespace gui

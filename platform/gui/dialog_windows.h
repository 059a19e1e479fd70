// The windows a dialog of the plug-in lives in: its own window for a dialog
// that does not wait, a modal dialog for one that does.
#pragma once

#include <QDialog>
#include <QWidget>

#include "dialog_view.h"

class GeDialog;

namespace gui {

class DialogWindow final : public QWidget {
  Q_OBJECT

 public:
  explicit DialogWindow(GeDialog* dialog, QWidget* parent = nullptr);
  DialogView* View() const { return view_; }
  GeDialog* Dialog() const { return view_->Dialog(); }
  void Sync();

 protected:
  // The close button closes the dialog as its close button would: the
  // plug-in may keep it open.
  void closeEvent(QCloseEvent* event) override;

 private:
  DialogView* view_;
};

class ModalDialogWindow final : public QDialog {
  Q_OBJECT

 public:
  explicit ModalDialogWindow(GeDialog* dialog, QWidget* parent = nullptr);
  DialogView* View() const { return view_; }

 public slots:
  void reject() override;

 private:
  void Sync();
  DialogView* view_;
};

// Shows a modal dialog of the plug-in until the model closes it. Installed
// as the host's modal driver while the window runs.
void RunModalDialog(GeDialog* dialog);

}  // namespace gui

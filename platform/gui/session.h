// The one link between the window and the host's model: a person's actions
// go in through the same calls the script runner makes, and after each the
// windows are told to show the model again.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <string>

class GeDialog;

namespace gui {

class Session final : public QObject {
  Q_OBJECT

 public:
  static Session& Get();

  // Runs one action of a person on the model (`action` answers false with the
  // reason); a refusal is told through Refused. The windows sync afterwards.
  bool Act(const std::function<bool(std::string* error)>& action);
  // The usual actions on a dialog's gadgets, as the script runner's lines.
  bool SetValue(GeDialog* dialog, int32_t id, const std::string& text);
  bool Press(GeDialog* dialog, int32_t id);
  bool SelectRow(GeDialog* dialog, int32_t id, int32_t row);
  bool DropObject(GeDialog* dialog, int32_t id, const std::string& objectName);
  bool Close(GeDialog* dialog);

  // Asks for a sync once control is back in the event loop (several asks
  // make one sync); SyncNow makes it at once unless the model is busy.
  void RequestSync();
  void SyncNow();
  // True while a call into the plug-in runs: the model may be half-changed.
  bool Busy() const { return busy_ > 0; }
  // A modal dialog waits for the person inside a call into the plug-in; the
  // model is at rest meanwhile, so syncs run. Answers what Resume restores.
  int PauseBusy();
  void ResumeBusy(int busy);

  // Whether `dialog` is still open (the pointer is only compared, never used).
  static bool IsOpen(const GeDialog* dialog);

 signals:
  void Synced();
  void Refused(const QString& why);

 private:
  Session() = default;
  int busy_ = 0;
  bool syncAsked_ = false;
};

}  // namespace gui

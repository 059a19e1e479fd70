#include "session.h"

#include <QTimer>
#include <algorithm>

#include "runtime/dialog_control.h"
#include "runtime/host_control.h"

namespace gui {

Session& Session::Get() {
  static Session* session = new Session();  // lives as long as the program
  return *session;
}

bool Session::Act(const std::function<bool(std::string*)>& action) {
  std::string error;
  ++busy_;
  bool ok = action(&error);
  --busy_;
  if (!ok && !error.empty()) emit Refused(QString::fromStdString(error));
  RequestSync();
  return ok;
}

bool Session::SetValue(GeDialog* d, int32_t id, const std::string& text) {
  if (!IsOpen(d)) return false;  // a late signal of a window whose dialog closed
  return Act([&](std::string* e) { return host::UserSetValue(d, id, text, e); });
}

bool Session::Press(GeDialog* d, int32_t id) {
  if (!IsOpen(d)) return false;  // a late signal of a window whose dialog closed
  return Act([&](std::string* e) { return host::UserPress(d, id, e); });
}

bool Session::SelectRow(GeDialog* d, int32_t id, int32_t row) {
  if (!IsOpen(d)) return false;  // a late signal of a window whose dialog closed
  return Act([&](std::string* e) { return host::UserSelectRow(d, id, row, e); });
}

bool Session::DropObject(GeDialog* d, int32_t id, const std::string& name) {
  if (!IsOpen(d)) return false;  // a late signal of a window whose dialog closed
  return Act([&](std::string* e) { return host::UserDropObject(d, id, name, e); });
}

bool Session::Close(GeDialog* d) {
  if (!IsOpen(d)) return false;  // a late signal of a window whose dialog closed
  return Act([&](std::string*) { return host::UserClose(d); });
}

int Session::PauseBusy() {
  int busy = busy_;
  busy_ = 0;
  return busy;
}

void Session::ResumeBusy(int busy) {
  busy_ = busy;
}

void Session::RequestSync() {
  if (syncAsked_) return;
  syncAsked_ = true;
  QTimer::singleShot(0, this, [this] {
    syncAsked_ = false;
    SyncNow();
  });
}

void Session::SyncNow() {
  // A sync while the plug-in is inside a call (a long load showing its
  // progress) would show a half-built model: it waits for the call to end.
  if (Busy()) {
    RequestSync();
    return;
  }
  emit Synced();
}

bool Session::IsOpen(const GeDialog* dialog) {
  auto open = host::OpenDialogs();
  return std::find(open.begin(), open.end(), dialog) != open.end();
}

}  // namespace gui

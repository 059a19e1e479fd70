// What the host showed: the console, message boxes and status lines, and the
// hooks a window uses to answer boxes and follow a long load.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace host {

const std::vector<std::string>& ConsoleLog();
// Every text the dialogs' status lines showed, oldest first: the last 1,000.
struct StatusRecord {
  int32_t gadget;
  std::string text;
};
const std::vector<StatusRecord>& StatusLog();
void ClearConsoleLog();
struct BoxRecord {
  int32_t style;
  std::string text;
  int32_t answer;
};
const std::vector<BoxRecord>& MessageBoxes();
// Queues the answer of the next message box (empty queue: OK, or No for a question).
void QueueBoxAnswer(int32_t answer);
// A window answers message boxes itself: while an asker is set it gives the
// answer instead of the queue, and the box is logged as usual.
using BoxAsker = std::function<int32_t(int32_t style, const std::string& text)>;
void SetBoxAsker(BoxAsker asker);
// Told of every status line text as a dialog shows it, so a window can show
// a long load's progress while it runs.
using StatusWatcher = std::function<void(int32_t gadget, const std::string& text)>;
void SetStatusWatcher(StatusWatcher watcher);

}  // namespace host

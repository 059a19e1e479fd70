// The console and message boxes.
#include <cstdio>
#include <deque>
#include <mutex>

#include "ground/service_hooks.h"
#include "host_services.h"
#include "runtime/console_log.h"

namespace host {
namespace {
// Locked by ConsolePrint and ClearConsoleLog around g_console.
std::mutex g_consoleMutex;  // plug-ins may print from ParallelFor's threads
std::vector<std::string> g_console;
// When true, ConsolePrint also writes each line to standard output.
bool g_echo = true;
std::vector<BoxRecord> g_boxes;
// Answers queued by QueueBoxAnswer, used first in, first out by ShowMessageBox when no asker is
// set.
std::deque<int32_t> g_answers;
std::vector<StatusRecord> g_status;
BoxAsker g_asker;
StatusWatcher g_statusWatcher;
}  // namespace

// A reference to the live log, not a snapshot.
const std::vector<std::string>& ConsoleLog() {
  return g_console;
}
void ClearConsoleLog() {
  std::lock_guard lock(g_consoleMutex);
  g_console.clear();
}
const std::vector<BoxRecord>& MessageBoxes() {
  return g_boxes;
}
const std::vector<StatusRecord>& StatusLog() {
  return g_status;
}
void QueueBoxAnswer(int32_t answer) {
  g_answers.push_back(answer);
}
void SetBoxAsker(BoxAsker asker) {
  g_asker = std::move(asker);
}
void SetStatusWatcher(StatusWatcher watcher) {
  g_statusWatcher = std::move(watcher);
}

namespace internal {
// Clears the console and status logs and sets echoing; boxes and queued answers are left for
// ResetBoxes.
void ResetConsole(bool echo) {
  g_console.clear();
  g_status.clear();
  g_echo = echo;
}
void LogStatus(int32_t gadget, const std::string& text) {
  // Once 1000 records exist the oldest 500 are dropped, so the 1001st record leaves 501.
  if (g_status.size() >= 1000) g_status.erase(g_status.begin(), g_status.begin() + 500);
  g_status.push_back({gadget, text});
  if (g_statusWatcher) g_statusWatcher(gadget, text);
}
void ResetBoxes() {
  g_boxes.clear();
  g_answers.clear();
}
}  // namespace internal
}  // namespace host

void ConsolePrint(const HostString& line) {
  std::string text = line.ToUtf8();
  std::lock_guard lock(host::g_consoleMutex);
  host::g_console.push_back(text);
  if (host::g_echo) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
}

// Without an asker or a queued answer, a yes/no question answers No and any other style Ok; an
// asker takes precedence, leaving queued answers untouched, and each box is recorded with its
// final answer.
int32_t ShowMessageBox(int32_t style, const HostString& text) {
  int32_t answer = style == kBoxQuestionYesNo ? kBoxAnswerNo : kBoxAnswerOk;
  if (host::g_asker) {
    // A copy: the asker may replace itself while its box is up.
    host::BoxAsker asker = host::g_asker;
    answer = asker(style, text.ToUtf8());
  } else if (!host::g_answers.empty()) {
    answer = host::g_answers.front();
    host::g_answers.pop_front();
  }
  host::g_boxes.push_back({style, text.ToUtf8(), answer});
  return answer;
}

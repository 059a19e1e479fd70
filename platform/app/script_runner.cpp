/*
 * Reads a script one line at a time, splits each line into words, and acts on the first word to
 * drive the host's dialogs, documents and dumps. It stops at the first line that fails and prints
 * that line as FILE:LINE with the reason. Runner keeps state across lines: the line number, the
 * dialog id chosen with "dialog", and a queue of actions for the next modal dialog. "modal" lines
 * only queue actions. The host later runs them through DriveModal while a plug-in's call holds the
 * dialog open. Nothing may be thrown through that call, so a failure there is stored and rethrown
 * by Run once the line that opened the dialog returns.
 */
#include "script_runner.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "runtime/canonical_json.h"
#include "runtime/container_json.h"
#include "runtime/dialog_control.h"
#include "runtime/environment_png.h"
#include "runtime/host_control.h"
#include "runtime/json_bytes.h"
#include "runtime/native_names.h"
#include "runtime/preferences_control.h"
#include "runtime/scene_json.h"
#include "scene.h"

namespace {

using Json = nlohmann::ordered_json;

// Splits a line into words; "double quotes" keep blanks inside a word.
bool Words(const std::string& line, std::vector<std::string>* out, std::string* error) {
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    // A '#' that starts a word ends the line as a comment. A '#' inside a word or inside quotes is
    // kept, so "set 5 a#b" gives three words.
    if (i >= line.size() || line[i] == '#') break;
    std::string word;
    if (line[i] == '"') {
      // There is no escape for quotes: the word runs to the next quote. So "a b"c gives two words,
      // "a b" and "c", and "" gives an empty word.
      size_t end = line.find('"', i + 1);
      if (end == std::string::npos) {
        *error = "a quote is not closed";
        return false;
      }
      word = line.substr(i + 1, end - i - 1);
      i = end + 1;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
        word += line[i++];
    }
    out->push_back(word);
  }
  return true;
}

// Every error travels as a thrown Failure. Only Run and DriveModal catch it.
struct Failure {
  std::string text;
};

// An action queued for the next modal dialog, with the script line that queued it.
struct Queued {
  std::vector<std::string> words;
  // The line number is kept so that a failure inside a later modal dialog is reported at the line
  // that queued the action.
  int line;
};

const char* const kModalUsage =
    "usage: modal set|press|click|select|drop|close|cancel ... | modal png FILE";

// Ids and values are 32-bit on every host, whatever the width of its long.
int32_t Number(const std::string& word) {
  long long v = 0;
  size_t used = 0;
  try {
    // stoll may stop early, so `used` is checked against the word's length below: "12x" sets used
    // to 2 and is rejected as not a number.
    v = std::stoll(word, &used);
  } catch (const std::invalid_argument&) {
    used = 0;
  } catch (const std::out_of_range&) {
    // Too large for long long still counts as a number: forcing LLONG_MAX and a full `used` sends
    // "99999999999999999999" to the range message.
    v = LLONG_MAX;
    used = word.size();
  }
  if (used == 0 || used != word.size()) throw Failure{"\"" + word + "\" is not a number"};
  // For example, "3000000000" parses as a long long but is above INT32_MAX, so it fails here.
  if (v < INT32_MIN || v > INT32_MAX) throw Failure{"\"" + word + "\" is out of the 32-bit range"};
  return static_cast<int32_t>(v);
}

class Runner {
 public:
  int Run(std::istream& in, const std::string& name, std::FILE* errors) {
    // While a line runs, the host calls this driver for each modal dialog a plug-in opens, and the
    // queued actions are applied inside that call. The driver is removed again before Run returns.
    host::SetModalDriver([this](GeDialog* d) { DriveModal(d); });
    std::string line;
    int status = 0;
    while (std::getline(in, line)) {
      // Every line is counted, blank and comment lines too, so reported numbers match the file.
      ++number_;
      std::vector<std::string> w;
      std::string error;
      try {
        if (!Words(line, &w, &error)) throw Failure{error};
        if (!w.empty()) Do(w);
        // A queued action that failed inside a modal dialog is reported at
        // the line that queued it, once the dialog has gone.
        if (modalError_) throw *modalError_;
      } catch (const Failure& f) {
        // The modal failure came first, whatever the line then ran into.
        if (modalError_)
          Report(errors, name, modalErrorLine_, modalError_->text);
        else
          Report(errors, name, number_, f.text);
        status = 1;
        // The first failure ends the run; the later lines are never read.
        break;
      }
    }
    // Actions still queued at the end were never taken by a dialog. They are reported at the line
    // of the oldest one.
    if (status == 0 && !modal_.empty()) {
      Report(errors, name, modal_.front().line,
             "this modal action was queued, but no modal dialog opened");
      status = 1;
    }
    host::SetModalDriver(nullptr);
    return status;
  }

 private:
  std::deque<Queued> modal_;           // actions for the next modal dialog
  int32_t chosen_ = 0;                 // plug-in or resource id chosen with "dialog"
  int number_ = 0;                     // the line being run
  std::optional<Failure> modalError_;  // a queued action that could not be done
  int modalErrorLine_ = 0;             // the line that queued it

  // FILE:LINE: message, the form editors jump to.
  static void Report(std::FILE* errors, const std::string& name, int line,
                     const std::string& text) {
    std::fprintf(errors, "%s:%d: %s\n", name.c_str(), line, text.c_str());
  }

  static void Need(const std::vector<std::string>& w, size_t n, const char* usage) {
    // The count must be exact: extra words are an error, not ignored.
    if (w.size() != n) throw Failure{std::string("usage: ") + usage};
  }

  GeDialog* Current() {
    auto open = host::OpenDialogs();
    // With an id chosen, the newest open dialog whose plug-in id or resource id matches wins.
    // Without one, the newest open dialog is used.
    if (chosen_ != 0) {
      for (auto it = open.rbegin(); it != open.rend(); ++it)
        if (host::DialogPluginId(*it) == chosen_ || host::DialogResourceId(*it) == chosen_)
          return *it;
      // A chosen id that matches no open dialog fails every command that needs a dialog, until
      // "dialog" is run again.
      throw Failure{"no open dialog has the id " + std::to_string(chosen_)};
    }
    if (open.empty()) throw Failure{"no dialog is open"};
    return open.back();
  }

  static void Check(bool ok, const std::string& error) {
    if (!ok) throw Failure{error};
  }

  // Actions that work on a given dialog, for the open one and for modal ones.
  bool DialogAction(GeDialog* d, const std::vector<std::string>& w) {
    std::string error;
    const std::string& verb = w[0];
    if (verb == "set") {
      if (w.size() < 3) throw Failure{"usage: set ID VALUE"};
      // The words after the id are joined with single spaces, so "set 4 a   b" sets "a b". Quotes
      // keep runs of blanks.
      std::string value = w[2];
      for (size_t i = 3; i < w.size(); ++i) value += " " + w[i];
      Check(host::UserSetValue(d, Number(w[1]), value, &error), error);
    } else if (verb == "press" || verb == "click") {
      Need(w, 2, "press ID");
      Check(host::UserPress(d, Number(w[1]), &error), error);
    } else if (verb == "select") {
      Need(w, 3, "select ID ROW");
      Check(host::UserSelectRow(d, Number(w[1]), Number(w[2]), &error), error);
    } else if (verb == "drop") {
      Need(w, 3, "drop ID OBJECT-NAME");
      Check(host::UserDropObject(d, Number(w[1]), w[2], &error), error);
    } else if (verb == "close") {
      Need(w, 1, "close");
      host::UserClose(d);
    } else {
      // An unknown verb gives false so the caller chooses the message; Do only passes the verbs
      // listed here.
      return false;
    }
    return true;
  }

  // Runs inside the plug-in's call that opened the dialog: nothing may be
  // thrown through it. A failure is kept, the rest of the queue dropped, and
  // the dialog left to the host, which closes it as its close button would.
  void DriveModal(GeDialog* d) {
    // The loop ends when the queue is empty, when an action closed the dialog, or when a failure
    // is stored. A stored failure also keeps later modal dialogs from running anything.
    while (!modal_.empty() && d->IsOpen() && !modalError_) {
      // The action is copied out before it is popped, because pop_front destroys the front
      // element.
      Queued q = modal_.front();
      modal_.pop_front();
      const std::vector<std::string>& w = q.words;
      try {
        // After "cancel", the actions still queued stay for the next modal dialog.
        if (w[0] == "cancel") {
          host::UserClose(d);
          return;
        }
        if (w[0] == "png") {
          std::string error;
          // w[1] exists: Do accepts "modal png" only with exactly one file word.
          Check(host::WriteDialogPng(d, w[1], &error), error);
        } else if (!DialogAction(d, w)) {
          throw Failure{"unknown modal action " + w[0]};
        }
        // "close" also returns, so the actions behind it wait for the next modal dialog.
        if (w[0] == "close") return;
      } catch (const Failure& f) {
        modalError_ = f;
        modalErrorLine_ = q.line;
        // The queue is dropped so no later dialog runs what follows a failed action.
        modal_.clear();
      }
    }
  }

  void Output(const std::string& text, const std::vector<std::string>& w, size_t fileWord) {
    // A file word after the command sends the text to that file in binary. Without one, the text
    // goes to stdout, flushed at once so it stays in order with other output.
    if (w.size() > fileWord) {
      std::ofstream out(host::NativePath(w[fileWord]), std::ios::binary);
      out << text;
      // The stream is checked after writing, so both a file that won't open and a failed write are
      // reported.
      if (!out) throw Failure{"cannot write " + w[fileWord]};
    } else {
      std::fwrite(text.data(), 1, text.size(), stdout);
      std::fflush(stdout);
    }
  }

  // The tests set C4DHOST_CHECK_SAVES: every saved document must load back
  // as the same document (its update counts and undo history aside).
  void CheckLoadsTheSame(const std::string& path) {
    std::string error;
    Document* back = host::LoadDocumentFile(path, false, &error);
    Check(back != nullptr, "the saved document does not load again: " + error);
    // The JSON diff lists the changes from the active document to the reloaded one. It is empty
    // only when the two are equal once the excluded keys are removed.
    const Json patch = Json::diff(SavedContent(Doc()), SavedContent(back));
    // The reloaded document is freed before any throw, so a mismatch does not leak it.
    Document::Free(back);
    if (!patch.empty())
      throw Failure{"the saved document loads again with another value at " +
                    patch[0]["path"].get<std::string>()};
  }

  static Json SavedContent(const Document* doc) {
    Json j = host::DocumentToDump(doc);
    j.erase("sceneChanged");
    j.erase("undo");
    DropUpdateCounts(j);
    return j;
  }

  // Removes the three count keys from objects at any depth. Arrays are walked too, so the counts
  // of nested items go as well.
  static void DropUpdateCounts(Json& j) {
    if (j.is_object())
      for (const char* count : {"updates", "previewUpdates", "renderUpdates"}) j.erase(count);
    if (j.is_structured())
      for (Json& inner : j) DropUpdateCounts(inner);
  }

  Document* Doc() {
    Document* doc = GetActiveDocument();
    if (!doc) throw Failure{"there is no active document"};
    return doc;
  }

  void Dump(const std::vector<std::string>& w) {
    // The gadget form is checked before the general size check because it takes an extra id word.
    // Its file word is the fourth word.
    if (w.size() >= 3 && w[1] == "gadget") {
      if (w.size() > 4) throw Failure{"usage: dump gadget ID [FILE]"};
      Json g = host::GadgetToDump(Current(), Number(w[2]));
      if (g.is_null()) throw Failure{"the dialog has no gadget " + w[2]};
      Output(host::CanonicalText(g), w, 3);
      return;
    }
    if (w.size() >= 2 && w[1] == "outline") {
      // The outline is plain text, not JSON, so it skips the canonical form.
      Output(host::DocumentOutline(Doc()), w, 2);
      return;
    }
    if (w.size() < 2 || w.size() > 3)
      throw Failure{
          "usage: dump console|boxes|programs|dialog|document|outline|prefs|host|status [FILE] | "
          "dump gadget ID [FILE]"};
    const std::string& what = w[1];
    Json j;
    if (what == "console") {
      j = host::ConsoleLog();
    } else if (what == "boxes") {
      j = Json::array();
      for (const auto& b : host::MessageBoxes())
        j.push_back({{"style", b.style}, {"text", b.text}, {"answer", b.answer}});
    } else if (what == "programs") {
      j = Json::array();
      // Names keep their exact bytes, as in the preferences.
      for (const auto& p : host::ProgramLog()) {
        Json entry = {{"action", p.action},
                      {"program", host::BytesToJson(p.program)},
                      {"argument", host::BytesToJson(p.argument)},
                      {"ok", p.ok}};
        if (!p.commandLine.empty()) entry["commandLine"] = host::BytesToJson(p.commandLine);
        j.push_back(std::move(entry));
      }
    } else if (what == "dialog") {
      j = host::DialogToDump(Current());
    } else if (what == "document") {
      j = host::DocumentToDump(Doc());
    } else if (what == "prefs") {
      j = host::PrefsToDump();
    } else if (what == "status") {
      j = Json::array();
      for (const auto& s : host::StatusLog()) j.push_back({{"gadget", s.gadget}, {"text", s.text}});
    } else if (what == "host") {
      j = {{"imageLibraryLoaded", host::ImageLibraryLoaded()},
           {"imagesDecoded", host::ImagesDecoded()},
           {"live", Json::object()}};
      // There is one entry for each Resource value below Count, keyed by its name.
      for (int k = 0; k < static_cast<int>(host::Resource::Count); ++k)
        j["live"][host::ResourceName(static_cast<host::Resource>(k))] =
            host::Live(static_cast<host::Resource>(k));
    } else {
      throw Failure{"cannot dump \"" + what + "\""};
    }
    Output(host::CanonicalText(j), w, 2);
  }

  void Do(const std::vector<std::string>& w) {
    const std::string& verb = w[0];
    std::string error;
    if (verb == "execute") {
      Need(w, 2, "execute COMMAND-ID");
      Check(host::ExecuteCommand(Number(w[1])), "no command plug-in " + w[1] + " answered");
    } else if (verb == "dialog") {
      if (w.size() > 2) throw Failure{"usage: dialog [ID]"};
      // "dialog" with no id goes back to using the newest dialog.
      chosen_ = w.size() == 2 ? Number(w[1]) : 0;
      // The choice is checked at once, so a wrong id fails at this line rather than at a later
      // command.
      Current();
    } else if (verb == "modal") {
      if (w.size() < 2) throw Failure{kModalUsage};
      // The word "modal" is dropped. A misspelled action is rejected now, at its own line, instead
      // of inside the dialog.
      std::vector<std::string> action(w.begin() + 1, w.end());
      const std::string& a = action[0];
      if (a != "set" && a != "press" && a != "click" && a != "select" && a != "drop" &&
          a != "close" && a != "cancel" && a != "png")
        throw Failure{"unknown modal action \"" + a + "\"; " + kModalUsage};
      if (a == "png" && action.size() != 2) throw Failure{"usage: modal png FILE"};
      modal_.push_back({action, number_});
    } else if (verb == "answer") {
      Need(w, 2, "answer ok|yes|no|NUMBER");
      // The words map as ok to 1, yes to 6 and no to 7. Any other word must be a 32-bit number.
      host::QueueBoxAnswer(w[1] == "ok" ? 1 : w[1] == "yes" ? 6 : w[1] == "no" ? 7 : Number(w[1]));
    } else if (verb == "new") {
      Need(w, 1, "new");
      Check(host::NewDocument() != nullptr, "no new document could be made");
    } else if (verb == "load") {
      Need(w, 2, "load FILE");
      Document* doc = host::LoadDocumentFile(w[1], false, &error);
      Check(doc != nullptr, error);
      // A loaded document is adopted by the host; "load" itself does not make it the active one.
      host::AdoptDocument(doc);
    } else if (verb == "save") {
      Need(w, 2, "save FILE");
      Check(host::SaveDocumentFile(Doc(), w[1], &error), error);
      // Only whether the variable exists matters, not its value.
      if (std::getenv("C4DHOST_CHECK_SAVES")) CheckLoadsTheSame(w[1]);
    } else if (verb == "undo") {
      Need(w, 1, "undo");
      Check(Doc()->DoUndo(), "there is nothing to undo");
    } else if (verb == "redo") {
      Need(w, 1, "redo");
      Check(Doc()->DoRedo(), "there is nothing to redo");
    } else if (verb == "dump") {
      Dump(w);
    } else if (verb == "png") {
      if (w.size() == 3 && w[1] == "dialog") {
        Check(host::WriteDialogPng(Current(), w[2], &error), error);
      } else if (w.size() == 4 && w[1] == "area") {
        Check(host::WriteUserAreaPng(Current(), Number(w[2]), w[3], &error), error);
      } else if ((w.size() == 3 || w.size() == 4) && w[1] == "environment") {
        // Without a width word the default is used, and the default is range-checked like any
        // given width.
        const int32_t width = w.size() == 4 ? Number(w[3]) : host::kEnvironmentPngDefaultWidth;
        const int32_t least = host::kEnvironmentPngMinWidth, most = host::kEnvironmentPngMaxWidth;
        if (width < least || width > most)
          throw Failure{"the width must be from " + std::to_string(least) + " to " +
                        std::to_string(most) + " pixels"};
        Check(host::WriteEnvironmentPng(Doc(), w[2], width, &error), error);
      } else {
        throw Failure{"usage: png dialog FILE | png area ID FILE | png environment FILE [WIDTH]"};
      }
    } else if (verb == "echo") {
      std::string text;
      for (size_t i = 1; i < w.size(); ++i) text += (i > 1 ? " " : "") + w[i];
      // An empty word list makes Output always write to stdout.
      Output(text + "\n", {}, 1);
    } else if (verb == "set" || verb == "press" || verb == "click" || verb == "select" ||
               verb == "drop" || verb == "close") {
      // These verbs act on the current dialog directly, not through the modal queue.
      DialogAction(Current(), w);
    } else {
      throw Failure{"unknown command \"" + verb + "\""};
    }
  }
};

}  // namespace

int RunScript(std::istream& in, const std::string& name, std::FILE* errors) {
  // Each call uses a fresh Runner, so the chosen dialog, the queue and the line count never carry
  // over between scripts.
  return Runner().Run(in, name, errors);
}

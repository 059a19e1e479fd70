/*
 * Derives a set's display name and its file name from an image path, and repairs or refuses names
 * before they are written. SetNameFromFile joins the Words of each group folder and of the file
 * stem. SafeSetName rewrites what a set file line cannot hold, and FolderNameProblem refuses a
 * name as a collection folder.
 */
#include "naming.h"

#include <filesystem>

#include "name_text.h"

namespace ibl_make {
namespace {

// The words of one file or folder name, as the set's name has them.
std::string Words(const std::string& stem) {
  std::string name;
  bool wordStart = true;
  const size_t first = stem.find_first_not_of('.');
  for (size_t i = first == std::string::npos ? stem.size() : first; i < stem.size(); ++i) {
    const char c = stem[i];
    if (c == '_' || c == '-' || c == ' ') {
      wordStart = true;
      continue;
    }
    if (wordStart && !name.empty()) name += ' ';
    // Only ASCII a to z are capitalised and nothing is lowered, so "harbour_DUSK" gives "Harbour
    // DUSK".
    name += wordStart && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    wordStart = false;
  }
  return name;
}

}  // namespace

std::string SetNameFromFile(const std::string& path, const std::string& group) {
  std::string name;
  for (const auto& folder : std::filesystem::path(group)) {
    const std::string words = Words(folder.string());
    if (!words.empty()) name += words + " - ";
  }
  const std::string own = Words(std::filesystem::path(path).stem().string());
  return name + (own.empty() ? "Set" : own);
}

std::string SafeSetName(const std::string& name, std::string* why) {
  std::string safe = name;
  std::string changed;
  const auto say = [&changed](const std::string& what) {
    changed += (changed.empty() ? "" : "; ") + what;
  };
  if (HoldsControl(safe)) {
    say("a name holds no control character (a line break would start a line of the set file)");
    safe = ControlsAsSpaces(safe);
    // ControlsAsSpaces turns a name made only of controls and spaces into an empty one, which then
    // becomes "Set".
    if (safe.empty()) safe = "Set";
  }
  if (safe.find("[Light") != std::string::npos) {
    say("a name with \"[Light\" would read as a light section");
    // Every bracket becomes a parenthesis, not only the one of "[Light".
    for (char& c : safe) c = c == '[' ? '(' : c == ']' ? ')' : c;
  }
  if (!safe.empty() && (safe.front() == '"' || safe.back() == '"')) {
    say("a double quote at either end of a name would be lost");
    if (safe.front() == '"') safe.front() = '\'';
    if (safe.back() == '"') safe.back() = '\'';
  }
  if (why) *why = changed;
  return safe;
}

std::string SetFileNameFor(const std::string& path) {
  std::string stem = std::filesystem::path(path).stem().string();
  stem = ControlsReplaced(stem, '_');
  // ".sky.exr" has the stem ".sky", so it gives "set.ibl".
  return (stem.empty() || stem[0] == '.' ? "set" : stem) + ".ibl";
}

std::string FolderNameProblem(const std::string& name) {
  // Empty is tested first because the hidden-name test reads name[0].
  if (name.empty()) return "it is empty";
  if (name.find('/') != std::string::npos) return "it holds a \"/\"";
  if (HoldsControl(name)) return "it holds a control character";
  if (name[0] == '.')
    return "a name starting with \".\" is hidden, and \".\" and \"..\" are other folders";
  return "";
}

}  // namespace ibl_make

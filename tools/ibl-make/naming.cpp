#include "naming.h"

#include <filesystem>

namespace ibl_make {

std::string SetNameFromFile(const std::string& path) {
  const std::string stem = std::filesystem::path(path).stem().string();
  std::string name;
  bool wordStart = true;
  for (const char c : stem) {
    if (c == '_' || c == '-' || c == ' ') {
      wordStart = true;
      continue;
    }
    if (wordStart && !name.empty()) name += ' ';
    name += wordStart && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    wordStart = false;
  }
  return name.empty() ? "Set" : name;
}

std::string SafeSetName(const std::string& name) {
  std::string safe = name;
  if (safe.find("[Light") != std::string::npos)
    for (char& c : safe) c = c == '[' ? '(' : c == ']' ? ')' : c;
  if (!safe.empty() && safe.front() == '"') safe.front() = '\'';
  if (!safe.empty() && safe.back() == '"') safe.back() = '\'';
  return safe;
}

std::string SetFileNameFor(const std::string& path) {
  const std::string stem = std::filesystem::path(path).stem().string();
  return (stem.empty() || stem[0] == '.' ? "set" : stem) + ".ibl";
}

}  // namespace ibl_make

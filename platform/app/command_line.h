// The command-line words of the programs: "--opt=value" reads as the two
// words "--opt value", so both spellings work everywhere.
#pragma once

#include <string>
#include <vector>

#include "runtime/native_names.h"

inline std::vector<std::string> CommandWords(int argc, char** argv) {
  std::vector<std::string> words;
  const std::vector<std::string> args = host::ProgramArguments(argc, argv);
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    size_t equals = arg.find('=');
    if (arg.rfind("--", 0) == 0 && equals != std::string::npos && equals > 2) {
      words.push_back(arg.substr(0, equals));
      words.push_back(arg.substr(equals + 1));
    } else {
      words.push_back(arg);
    }
  }
  return words;
}

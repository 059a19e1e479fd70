// The script runner: each line of a script is one action of a person, or a
// look at what there is. docs/host.md describes the language.
#pragma once

#include <cstdio>
#include <istream>
#include <string>

// Runs the script; answers 0, or 1 after printing to `errors` which line
// could not be done and why (the rest of the script is skipped).
int RunScript(std::istream& in, const std::string& name, std::FILE* errors = stderr);

// A program's command line on Windows, where a program is started with one
// string that the program splits into its arguments itself. Portable, so it
// is built and tested on every system; the Windows implementation of os.h
// calls it to start programs without a shell.
#pragma once

#include <string>
#include <vector>

namespace host::os {

// The command line whose split gives exactly `argv` (bytes; the caller maps
// it with WideName). The program, argv[0], is always quoted and may not hold
// a double quote (Windows file names cannot); false then, as for an empty
// argv, an empty program or a byte 0 anywhere.
bool QuoteCommandLine(const std::vector<std::string>& argv, std::string* commandLine);

// Whether Windows would run `program` through the command interpreter (a .bat
// or .cmd file, any case, also with trailing dots or spaces): the host refuses
// to start those, since the interpreter reads the line again and `&`, `|`,
// `%` in a name would run commands.
bool RunsThroughCommandInterpreter(const std::string& program);

}  // namespace host::os

// c4dhost --gui: the desktop window over the host's model.
#pragma once

#include <string>

namespace gui {

// Runs the window until the person quits (the plug-ins are loaded already);
// answers the program's exit status. With a screenshot file it writes the
// picture of the windows once they are laid out and drawn, and closes them
// as quitting would, without waiting for a person.
int RunGui(const std::string& programName, const std::string& screenshotFile = {});

}  // namespace gui

// The window library's one entry for c4dhost, which opens this library only
// when asked for the window, so a headless run never loads Qt. The
// screenshot file may be null or empty: none.
extern "C" int c4dhost_gui_run(const char* programName, const char* screenshotFile);

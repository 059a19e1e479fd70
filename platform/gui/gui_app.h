// c4dhost --gui: the desktop window over the host's model.
#pragma once

#include <string>

namespace gui {

// Runs the window until the person quits (the plug-ins are loaded already);
// answers the program's exit status.
int RunGui(const std::string& programName);

}  // namespace gui

// The window library's one entry for c4dhost, which opens this library only
// when asked for the window, so a headless run never loads Qt.
extern "C" int c4dhost_gui_run(const char* programName);

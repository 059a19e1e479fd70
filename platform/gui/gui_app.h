// c4dhost --gui: the desktop window over the host's model.
#pragma once

#include <string>

namespace gui {

// Runs the window until the person quits (the plug-ins are loaded already);
// answers the program's exit status.
int RunGui(const std::string& programName);

}  // namespace gui

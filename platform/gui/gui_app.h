// c4dhost --gui: the desktop window over the host's model.
#pragma once

#include <string>

namespace gui {

// Starts the window's side of the host before the plug-ins load: the
// application, and the window's look (its palette's interface colours and
// its font for the plug-ins' drawn areas), so that everything a script does
// before the window shows is drawn as the window draws it.
void StartWindowHost(const std::string& programName);
// Runs the window until the person quits (the plug-ins are loaded already);
// answers the program's exit status. With a screenshot file it writes the
// picture of the windows once they are laid out and drawn, and closes them
// as quitting would, without waiting for a person. Starts the window's side
// first when StartWindowHost was not called.
int RunGui(const std::string& programName, const std::string& screenshotFile = {});
// Ends what StartWindowHost started; the host's own look comes back.
void EndWindowHost();

}  // namespace gui

// The window library's entries for c4dhost, which opens this library only
// when asked for the window, so a headless run never loads Qt. The
// screenshot file may be null or empty: none.
extern "C" void c4dhost_gui_start(const char* programName);
extern "C" int c4dhost_gui_run(const char* programName, const char* screenshotFile);
extern "C" void c4dhost_gui_end();

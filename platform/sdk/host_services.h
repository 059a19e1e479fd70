// Console, message boxes, preferences, the system and programs.
#pragma once

#include <cstdint>

#include "file_path.h"
#include "host_string.h"
#include "param_container.h"

// One line on the host console.
void ConsolePrint(const HostString& line);

// Message box styles and answers.
inline constexpr int32_t kBoxWarningOk = 48;      // OK with a warning icon
inline constexpr int32_t kBoxQuestionYesNo = 36;  // yes or no
inline constexpr int32_t kBoxAnswerOk = 1;
inline constexpr int32_t kBoxAnswerYes = 6;
inline constexpr int32_t kBoxAnswerNo = 7;
// Shows a box and answers the button the user pressed.
int32_t ShowMessageBox(int32_t style, const HostString& text);

// The stored preferences of a plug-in; none when nothing is stored.
// The host keeps ownership; the pointer is valid until the next write.
const ParamContainer* ReadPluginPrefs(int32_t pluginId);
// addFlag 0 replaces the stored container, 1 merges the given keys into it.
// Answers false, with the store unchanged, when it cannot be written.
bool WritePluginPrefs(int32_t pluginId, const ParamContainer& prefs, int32_t addFlag);

inline constexpr int32_t kOsWindows = 1;
inline constexpr int32_t kOsMac = 2;
inline constexpr int32_t kOsLinux = 3;
int32_t HostOperatingSystem();
// The host's version number, such as 14034 for release 14.
int32_t HostVersion();

// Starts `program` with `argument` as its one argument (no shell).
bool StartProgram(const FilePath& program, const FilePath& argument);
// Opens `file` with the application the system associates with it.
bool OpenWithAssociatedApp(const FilePath& file);

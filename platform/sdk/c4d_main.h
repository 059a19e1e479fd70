// The entry glue between the host and a plug-in library.
//
// The host calls the exported c4d_main with one of the actions below. The
// glue keeps the host's handle and forwards start, messages and end to the
// three handlers every plug-in defines.
#pragma once

#include <cstdint>

// What the host tells a plug-in about itself; the host keeps ownership and
// keeps it alive until the library is unloaded.
struct HostPluginHandle {
  int32_t abiVersion;  // kHostAbiVersion
  int32_t hostVersion;
  const char* pluginFolder;  // UTF-8, the folder the library was loaded from
};

inline constexpr int32_t kHostAbiVersion = 1;

// c4d_main actions.
inline constexpr int32_t kActionAttach = 1;   // p1: const HostPluginHandle*
inline constexpr int32_t kActionStart = 2;    // answers 1 when the plug-in started
inline constexpr int32_t kActionMessage = 3;  // p1: message id (as intptr_t), p2: data
inline constexpr int32_t kActionEnd = 4;

// c4d_main answers.
inline constexpr int32_t kEntryOk = 1;
inline constexpr int32_t kEntryFailed = 0;
inline constexpr int32_t kEntryUnknown = -1;

// A library's entry the host looks up by name: exported from a Windows DLL,
// of default visibility in an ELF library built with hidden symbols.
#if defined(_WIN32)
#define C4D_ENTRY_EXPORT __declspec(dllexport)
#else
#define C4D_ENTRY_EXPORT __attribute__((visibility("default")))
#endif

extern "C" C4D_ENTRY_EXPORT int32_t c4d_main(int32_t action, void* p1, void* p2, void* p3);

// The plug-in's handlers, forwarded to by the glue.
bool StartPlugin();
bool HandlePluginMessage(int32_t id, void* data);
void EndPlugin();

# The Windows x86 (32-bit) build: the plug-in as Elvora_Loader.cdl, c4dhost.exe,
# the host's runtime DLL and the tests, compiled and linked with every warning
# an error; the tests run under the 32-bit wine.
set(ELVORA_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
# SSE2 maths: x87 would round differently from the other builds.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -Werror")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -Werror")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-Wl,--fatal-warnings")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-Wl,--fatal-warnings")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,--fatal-warnings")
# Test programs are listed and run through the 32-bit wine's loader.
find_program(ELVORA_WINE32 NAMES wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(ELVORA_WINE32)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ELVORA_WINE32})
endif()

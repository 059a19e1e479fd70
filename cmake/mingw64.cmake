# The Windows x86-64 build, cross-compiled with mingw-w64's posix-thread
# compilers: the plug-in as Elvora_Loader.cdl64, c4dhost.exe, the runtime
# DLL and the tests, which run under wine64.
# cmake -S . -B build-win64 --toolchain cmake/mingw64.cmake -DELVORA_IMAGES=OFF ...
set(ELVORA_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
# Test programs are listed and run through wine.
find_program(ELVORA_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(ELVORA_WINE64 NAMES wine64)
if(ELVORA_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ELVORA_WINE64})
endif()

# The Windows x86 (32-bit) build: the plug-in as Elvora_Loader.cdl with the
# host's runtime DLL it links to, compiled and linked with every warning an
# error. Running it needs a 32-bit wine, which the tests do not ask for.
set(ELVORA_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
# SSE2 maths: x87 would round differently from the other builds.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -Werror")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -Werror")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-Wl,--fatal-warnings")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-Wl,--fatal-warnings")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,--fatal-warnings")

# What both Windows builds share (included by mingw64.cmake and
# mingw32.cmake, which set ELVORA_MINGW_TRIPLET).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${ELVORA_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ELVORA_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ELVORA_MINGW_TRIPLET}-windres)
# Libraries and headers of the target only; programs of the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${ELVORA_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

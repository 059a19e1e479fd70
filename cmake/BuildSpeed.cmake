# What keeps the test builds quick.
#
# Two shortcuts for the compiler, both for the targets that name them:
# precompiled headers (the JSON library, GoogleTest and Qt take seconds to
# parse, and most files of the runtime, the tests and the window include one
# of them), and unity builds (a target's files compiled a few at a time as
# one, so the JSON library's templates are made once per batch, not per file).
# One build (make m32) goes without both, so a file that forgets an include,
# or that clashes with another's names, still fails there.
option(ELVORA_BUILD_SHORTCUTS "Precompiled headers and unity builds" ON)

# How CTest runs the GoogleTest programs: per-test gives every test its own
# process (and its own CTest line and timeout); per-program runs each program
# once (once per label group), for builds where starting a program is dear
# (under wine, under the sanitizers). A failure names the failed test in the
# program's output either way.
set(ELVORA_TEST_PROCESSES per-test CACHE STRING "per-test or per-program")
set_property(CACHE ELVORA_TEST_PROCESSES PROPERTY STRINGS per-test per-program)

# elvora_precompile(TARGET HEADER...): TARGET's sources are compiled with the
# HEADERs precompiled.
function(elvora_precompile target)
  if(ELVORA_BUILD_SHORTCUTS)
    target_precompile_headers(${target} PRIVATE ${ARGN})
    # clang stamps a precompiled header with its headers' times, which a
    # compiler cache's copy of it would not match.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
    endif()
  endif()
endfunction()

# A faster linker for -fuse-ld (mold), empty for the compiler's own.
set(ELVORA_LINKER "" CACHE STRING "Linker for -fuse-ld, e.g. mold; empty for the default")
if(ELVORA_LINKER)
  add_link_options(-fuse-ld=${ELVORA_LINKER})
endif()

# elvora_unity(TARGET...): each TARGET's files are compiled in batches of
# eight as one file each. A file that includes <windows.h> is compiled alone:
# its macros (DrawText, LoadBitmap, ...) would rename the calls of the files
# batched after it.
function(elvora_unity)
  if(NOT ELVORA_BUILD_SHORTCUTS)
    return()
  endif()
  foreach(target ${ARGN})
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    get_target_property(sources ${target} SOURCES)
    get_target_property(folder ${target} SOURCE_DIR)
    foreach(source ${sources})
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${folder})
      if(EXISTS ${path})
        file(STRINGS ${path} windows_include REGEX "^#include <windows.h>")
        if(windows_include)
          set_source_files_properties(${path} TARGET_DIRECTORY ${target}
                                      PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()

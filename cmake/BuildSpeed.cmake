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
#
# The batches are written here rather than by CMake's UNITY_BUILD, whose
# batch files include each source by its absolute path: a second checkout of
# the same sources would then compile every batch afresh, where these batch
# files (including by a path relative to themselves) are the same in every
# checkout, and the compiler cache hands back the objects.
function(elvora_unity)
  if(NOT ELVORA_BUILD_SHORTCUTS)
    return()
  endif()
  foreach(target ${ARGN})
    get_target_property(sources ${target} SOURCES)
    get_target_property(folder ${target} SOURCE_DIR)
    get_target_property(binary_folder ${target} BINARY_DIR)
    set(batch_folder ${binary_folder}/unity/${target})
    set(batch "")
    set(in_batch 0)
    set(batch_number 0)
    set(batch_files "")
    foreach(source ${sources} "")
      if(source)
        get_filename_component(path ${source} ABSOLUTE BASE_DIR ${folder})
        if(NOT path MATCHES "\\.(cpp|cc|cxx)$" OR NOT EXISTS ${path})
          continue()
        endif()
        file(STRINGS ${path} windows_include REGEX "^#include <windows.h>")
        if(windows_include)
          continue()
        endif()
        file(RELATIVE_PATH relative ${batch_folder} ${path})
        string(APPEND batch "#include \"${relative}\"\n")
        set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
        math(EXPR in_batch "${in_batch} + 1")
      endif()
      if(in_batch EQUAL 8 OR (NOT source AND in_batch GREATER 0))
        set(batch_file ${batch_folder}/batch_${batch_number}.cpp)
        # Rewritten only when it changes, so a new configure rebuilds nothing.
        set(old "")
        if(EXISTS ${batch_file})
          file(READ ${batch_file} old)
        endif()
        if(NOT old STREQUAL batch)
          file(WRITE ${batch_file} "${batch}")
        endif()
        list(APPEND batch_files ${batch_file})
        set(batch "")
        set(in_batch 0)
        math(EXPR batch_number "${batch_number} + 1")
      endif()
    endforeach()
    target_sources(${target} PRIVATE ${batch_files})
  endforeach()
endfunction()

# What keeps the test builds quick.
#
# Precompiled headers: the JSON library, GoogleTest and Qt take seconds to
# parse and most files of the runtime, the tests and the window include one of
# them. One build (make m32) turns them off, so a file that forgets an include
# still fails there.
option(ELVORA_PCH "Precompile the headers that many files include" ON)

# How CTest runs the GoogleTest programs: per-test gives every test its own
# process (and its own CTest line and timeout); per-program runs each program
# once (once per label group), for builds where starting a program is dear
# (under wine, under the sanitizers). A failure names the failed test in the
# program's output either way.
set(ELVORA_TEST_PROCESSES per-test CACHE STRING "per-test or per-program")
set_property(CACHE ELVORA_TEST_PROCESSES PROPERTY STRINGS per-test per-program)

# elvora_precompile(TARGET HEADER...): TARGET's sources are compiled with the
# HEADERs precompiled (when ELVORA_PCH is on).
function(elvora_precompile target)
  if(ELVORA_PCH)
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

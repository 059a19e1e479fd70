# The 32-bit x86 build on a 64-bit Debian machine (g++-multilib): the plug-in
# as a 32-bit host loads it (.cdl), the host and the tests.
# cmake -S . -B build-m32 --toolchain cmake/m32.cmake -DELVORA_IMAGES=OFF ...
#
# File offsets and times are 64-bit as on the 64-bit build, so files above
# 2 GiB and dates after 2038 work the same; floating point is SSE2's, as on
# x86-64, so both builds compute the same numbers to the last bit.
set(m32_flags "-m32 -msse2 -mfpmath=sse -D_FILE_OFFSET_BITS=64 -D_TIME_BITS=64")
set(CMAKE_C_FLAGS_INIT "${m32_flags}")
set(CMAKE_CXX_FLAGS_INIT "${m32_flags}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-m32")
# Libraries of the 32-bit word size only.
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(FIND_LIBRARY_USE_LIB64_PATHS OFF)

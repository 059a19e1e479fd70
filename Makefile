# The two commands a person needs: `make demo` and `make test`.
# Both install what is missing first, then configure and build.
BUILD       ?= build
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD  ?= build-fuzz
M32_BUILD   ?= build-m32
WIN64_BUILD ?= build-win64
WIN32_BUILD ?= build-win32
FUZZ_SECONDS ?= 60
JOBS        ?= $(shell nproc)
GENERATOR   = $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
# Rebuilds in other build folders reuse objects through ccache when it is there.
LAUNCHER    = $(shell command -v ccache >/dev/null 2>&1 && echo "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache")
# ccache keys paths inside the checkout relative to it, so another clone or
# worktree of the same sources reuses the objects.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
# Precompiled headers are cached too: ccache keys a file on the header's
# contents, not on the macros and times inside it.
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime
# Six builds of the tree fill more than ccache's default 5 GB.
export CCACHE_MAXSIZE ?= 20G
# mold links the Linux builds in a fraction of the time ld takes.
LINKER      = $(shell command -v mold >/dev/null 2>&1 && echo "-DELVORA_LINKER=mold")
# How much debug information each build carries: build/ keeps line tables
# (backtraces, profiles, a debugger's stepping) and the builds that only run
# tests carry none, which cuts their compile and link times by about a third.
LINE_TABLES := -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
NO_DEBUG_INFO := -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG"

.PHONY: deps configure build check test test-sanitize test-asan test-clang m32 windows windows-x86-tests format-check demo gui bench fuzz clean

deps:
	scripts/install-deps

configure: deps
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) $(GENERATOR) $(LAUNCHER) $(LINKER) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(LINE_TABLES)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The whole suite: the g++ build with every test, then the sanitizer build
# (clang, so it also keeps the tree compiling there), the 32-bit build and the
# Windows builds. The g++ build's CTest summary closes the run.
test: format-check build test-sanitize m32 windows
	scripts/run-tests $(BUILD) --output-on-failure -j $(JOBS)

# The loop while working: the g++ build and all its tests.
check: build
	scripts/run-tests $(BUILD) --output-on-failure -j $(JOBS)

# The sources follow .clang-format; scripts/format puts a file right.
format-check: deps
	scripts/format --check

# The whole tree built with clang, with AddressSanitizer and
# UndefinedBehaviorSanitizer; its unit tests and the fuzz seeds run, each
# program once (a sanitized start is dear), line tables only.
test-sanitize: deps
	@test -f $(SANITIZE_BUILD)/CMakeCache.txt || CC=clang CXX=clang++ cmake -S . -B $(SANITIZE_BUILD) $(GENERATOR) $(LAUNCHER) $(LINKER) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 -DELVORA_SANITIZE=ON -DELVORA_BENCH=OFF -DELVORA_GUI=OFF -DELVORA_TEST_PROCESSES=per-program
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	scripts/run-tests $(SANITIZE_BUILD) --output-on-failure -j $(JOBS) -L unit
# The two duties it took over, under their old names.
test-asan test-clang: test-sanitize

# The 32-bit build (x86 with g++-multilib): the plug-in as Elvora_Loader.cdl,
# the host and the tests, without the image library, its tools, the window,
# benchmarks and fuzz targets. Every test runs but those of images (label
# images); the sample collection, the plug-in's images and the manual come
# from $(BUILD).
m32: configure
	cmake --build $(BUILD) -j $(JOBS) --target sample_collection elvora_art elvora_manual
	@test -f $(M32_BUILD)/CMakeCache.txt || cmake -S . -B $(M32_BUILD) $(GENERATOR) $(LAUNCHER) $(LINKER) --toolchain cmake/m32.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo $(NO_DEBUG_INFO) -DELVORA_BUILD_SHORTCUTS=OFF -DELVORA_IMAGES=OFF -DELVORA_GUI=OFF -DELVORA_BENCH=OFF -DELVORA_GTEST_SOURCE=/usr/src/googletest -DELVORA_IMAGES_FROM=$(abspath $(BUILD))
	cmake --build $(M32_BUILD) -j $(JOBS)
	scripts/run-tests $(M32_BUILD) --output-on-failure -j $(JOBS) -LE images

# The Windows builds, cross-compiled with mingw-w64 (posix threads): x86-64
# and x86, each with c4dhost.exe, the runtime DLL, the plug-ins (.cdl64 and
# .cdl) and the tests, the x86 one built with every warning an error. The
# x86-64 tests run under wine64 but for those of images and those that need a
# POSIX system (labels images and posix); a test that fails once fails the
# run, one that runs a quarter of an hour is stopped and fails. Each test
# program runs whole there, each once (a wine start is dear). The x86 tests
# run under the 32-bit wine with `make windows-x86-tests`; they are not yet
# part of `make test`, as the options tests fail there (CONTRIBUTING). The
# sample collection, the plug-in's images and the manual come from $(BUILD).
WIN_OPTIONS := -DCMAKE_BUILD_TYPE=RelWithDebInfo $(NO_DEBUG_INFO) -DELVORA_TEST_PROCESSES=per-program -DELVORA_IMAGES=OFF -DELVORA_GUI=OFF -DELVORA_BENCH=OFF -DELVORA_GTEST_SOURCE=/usr/src/googletest -DELVORA_IMAGES_FROM=$(abspath $(BUILD))
WIN_TESTS := --output-on-failure -j $(JOBS) -LE "images|posix" --timeout 900
windows: configure
	cmake --build $(BUILD) -j $(JOBS) --target sample_collection elvora_art elvora_manual
	@test -f $(WIN64_BUILD)/CMakeCache.txt || cmake -S . -B $(WIN64_BUILD) $(GENERATOR) $(LAUNCHER) --toolchain cmake/mingw64.cmake $(WIN_OPTIONS)
	scripts/wine $(WIN64_BUILD) cmake --build $(WIN64_BUILD) -j $(JOBS)
	scripts/wine $(WIN64_BUILD) scripts/run-tests $(WIN64_BUILD) $(WIN_TESTS)
	@test -f $(WIN32_BUILD)/CMakeCache.txt || cmake -S . -B $(WIN32_BUILD) $(GENERATOR) $(LAUNCHER) --toolchain cmake/mingw32.cmake $(WIN_OPTIONS)
	scripts/wine $(WIN32_BUILD) cmake --build $(WIN32_BUILD) -j $(JOBS)

windows-x86-tests: windows
	scripts/wine $(WIN32_BUILD) scripts/run-tests $(WIN32_BUILD) $(WIN_TESTS)

# Only what the demo runs: the host, the plug-ins and the tools.
demo: configure
	cmake --build $(BUILD) -j $(JOBS) --target c4dhost Elvora_Loader VrayStandIn ibl-inspect sample_collection
	scripts/demo $(BUILD)

# The desktop window on the sample collection (needs a display).
gui: configure
	cmake --build $(BUILD) -j $(JOBS) --target c4dhost Elvora_Loader VrayStandIn sample_collection
	scripts/gui $(BUILD)

bench: build
	scripts/bench $(BUILD)

fuzz:
	scripts/install-deps
	@test -f $(FUZZ_BUILD)/CMakeCache.txt || CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(GENERATOR) $(LAUNCHER) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DELVORA_FUZZ=ON -DELVORA_BENCH=OFF -DELVORA_GUI=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	scripts/fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(M32_BUILD) $(WIN64_BUILD) $(WIN32_BUILD)

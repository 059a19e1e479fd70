#pragma once

// Where this build's programs, plug-ins and the tests' own files are.
//
// The paths are written into one small file the build generates
// (tests/test_paths.cpp in the build folder) rather than onto every test's
// compile line: a second checkout of the same sources then compiles that one
// file again and takes every test's object from the compiler cache. A program
// that names a path its build does not have (ibl-make in a build without
// images) fails to link, as it failed to compile before.
namespace test_paths {
extern const char* const kC4dHost;           // the host program
extern const char* const kRuntimeLibrary;    // the host's runtime library
extern const char* const kPlugins;           // the plug-in folder the host loads
extern const char* const kPluginFolder;      // the plug-in's own folder in it
extern const char* const kPluginArt;         // the plug-in's resource folder
extern const char* const kEnginePlugin;      // the Vray stand-in library
extern const char* const kTestPlugins;       // the tests' own small plug-ins
extern const char* const kSampleCollection;  // the sample collection the build makes
extern const char* const kIblInspect;        // the tools
extern const char* const kIblMake;
extern const char* const kTestImagesCodec;  // the image library's module for the tests
extern const char* const kArgsProbe;        // Windows: a program that writes down its arguments
extern const char* const kSourceDir;        // the checkout
extern const char* const kBuildDir;         // the build folder
extern const char* const kDocs;             // the checkout's docs/
extern const char* const kFixtures;         // tests/fixtures
extern const char* const kGoldenDir;        // tests/fixtures/golden
extern const char* const kPictureSets;      // tests/fixtures/pictures
extern const char* const kCheckLibrary;     // tests/fixtures/check-library
extern const char* const kScripts;          // tests/e2e/scripts
extern const char* const kRuntimeSource;    // platform/runtime
extern const char* const kSdkSource;        // platform/sdk
extern const char* const kHostDoc;          // docs/host.md
extern const char* const kStudioLights;     // the sample HDR images install-deps fetches
}  // namespace test_paths

// The names the tests use.
#define C4DHOST test_paths::kC4dHost
#define RUNTIME_LIBRARY test_paths::kRuntimeLibrary
#define PLUGINS test_paths::kPlugins
#define ELVORA_PLUGIN_FOLDER test_paths::kPluginFolder
#define ELVORA_PLUGINS test_paths::kPluginFolder
#define PLUGIN_ART test_paths::kPluginArt
#define ENGINE_PLUGIN test_paths::kEnginePlugin
#define TEST_PLUGINS test_paths::kTestPlugins
#define SAMPLE_COLLECTION test_paths::kSampleCollection
#define IBL_INSPECT test_paths::kIblInspect
#define IBL_MAKE test_paths::kIblMake
#define ARGS_PROBE test_paths::kArgsProbe
#define SOURCE_DIR test_paths::kSourceDir
#define BUILD_DIR test_paths::kBuildDir
#define DOCS test_paths::kDocs
#define FIXTURES test_paths::kFixtures
#define GOLDEN_DIR test_paths::kGoldenDir
#define PICTURE_SETS test_paths::kPictureSets
#define CHECK_LIBRARY test_paths::kCheckLibrary
#define SCRIPTS test_paths::kScripts
#define RUNTIME_SOURCE test_paths::kRuntimeSource
#define SDK_SOURCE test_paths::kSdkSource
#define HOST_DOC test_paths::kHostDoc
#define STUDIOLIGHTS test_paths::kStudioLights

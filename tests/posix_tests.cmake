# The tests that need what only a POSIX system has: permission bits, symbolic
# links made without privileges, a POSIX shell's syntax in a command, a
# program from the machine's own tools, or byte file names made through the
# narrow std::filesystem calls. They carry the label `posix`, and the Windows
# build runs every test but these and those of images
# (ctest -LE "images|posix"). Windows has its own tests of the same
# behaviours where they exist there (links aside): os_windows_test.cpp.
# Each list holds GoogleTest filters for one program.

set(posix_platform_unit_tests Prefs.AnUnreadableFileIsKeptAsideAndReported)
set(posix_plugin_unit_tests Collections.ATypedFolderThroughALinkNamesTheFolderTheFileSystemMeans
    # also a file system that tells letter case
    Collections.EachThumbnailShowsWhenTheFileSystemFindsIt
    # a pipe and a link to a device under set files' names
    Collections.ASetFileThatIsAPipeOrADeviceIsNamedWithWhatItIs)
set(posix_host_program_e2e_tests HostProgram.AnUnreadablePreferencesFileIsKeptAsideAndTheHostRuns
    HostProgram.AScriptThatIsAPipeOrADeviceIsAUsageError)
set(posix_plugin_e2e_tests PluginStart.AHostWithoutItsImageLibrarySaysSoOnce)
set(posix_dialog_e2e_tests DialogScripts.ALineThatCannotBeDoneStopsTheRunAtItsLine)
set(posix_prefs_e2e_tests PrefsRestart.ACollectionInAFolderThatIsNotUtf8KeepsItsBytes
    # small file systems in a private mount namespace
    PrefsRestart.ASaveTheFileSystemRefusesSaysWhy)
set(posix_documents_e2e_tests Manual.IsAValidPdfBesideThePluginWithEverySection)

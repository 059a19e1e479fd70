# Tests that look at what a fresh process has loaded (whether the codec
# library came in, say). Where a build runs each test program once
# (ELVORA_TEST_PROCESSES per-program), each of these still gets a process of
# its own. Each list names whole GoogleTest names of one program.

set(alone_light_codec_tests
  LightCodec.CutFilesAreReadAsTheCodecLibraryReadsThemWithoutIt
  LightCodec.EightBitPicturesAndPngFilesNeedNoCodecLibrary)
set(alone_tools_unit_tests
  Check.ThumbnailsTooShortForAnImageOrBrokenJpegsNeedNoCodecLibrary)

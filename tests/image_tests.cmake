# The tests that decode or draw images: they carry the label `images`, and a
# build without the image library (make m32) runs every test but these
# (ctest -LE images). Each list holds GoogleTest filters for one program, "*"
# for all its tests; image_ctests names tests that CTest runs directly.

# The light codec's program is built only with the image library, so its
# POSIX-only tests need no label of their own.
set(images_light_codec_tests "*")
set(images_platform_unit_tests
  Bitmaps.ReadsTheFormatsSetsHold
  DialogResources.NumbersAtTheirLimitsLoadAndDraw
  DialogResources.TabGroupsDrawOnlyTheirOwnPages
  DialogResources.ABitmapButtonLooksAtItsFileOnlyWhenDrawn
  DialogResources.APictureDecodesOnlyTheButtonsInsideIt
  Font.ADialogPictureDrawsLatin1TextWithTheSameGlyphs
  ImageHeaders.*
  Shaders.TheBitmapShaderSamplesItsImage
  Shaders.TheFilterShaderAppliesItsPowerToTheLinkedShader
  Shaders.SamplingFromManyThreadsAtOnce)
set(images_plugin_unit_tests
  BitmapTransform.ARealImageSampledFromManyThreads
  DrawnAreas.BannersAreCentredAndCroppedOrStretched
  Manager.TheDetailsPageShowsTheChosenSet
  MissingFiles.AnApplySaysWhichFilesItCouldNotFind)
set(images_host_program_e2e_tests HostProgram.TheHostVersionOptionReachesThePlugins)
set(images_plugin_e2e_tests PluginStart.TheBannerWithAndWithoutItsImage)
set(images_dialog_e2e_tests
  DialogScripts.AUserAreaDrawsIntoItsRaster
  DialogScripts.AModalDialogIsPicturedAsItStandsWhenItsTurnComes)
set(images_big_library_e2e_tests
  BigLibrary.OnlyTheThumbnailsInsideAPictureAreDecodedAndTheLoadShowsItsProgress
  BigLibrary.AnImageClaimingMorePixelsThanTheHostReadsIsRefusedWithALine
  BigLibrary.SetsReadOnManyThreadsReadAsOnOne)
set(images_pictures_e2e_tests
  EnvironmentPicture.EachRendererShowsItsChainWithTheSunRingOnTheBrightSpot
  EnvironmentPicture.AnApplyWithoutShadersLeavesAnEmptyEnvironmentWithItsLightsMarked
  SetPreview.*)
set(images_documents_e2e_tests DocumentPictures.AreWhatTheDemoDraws)
set(images_manager_e2e_tests ManagerWindow.ItsPictureOnTheSampleSetsNeedsNoImageLibrary)
set(images_ibl_check_e2e_tests CheckLibrary.* CheckSamples.*)
set(image_ctests cut_images demo)

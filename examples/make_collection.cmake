# Copies the sample collection into the build folder and makes each set's
# images from its world image with ibl-make, keeping the set files written by
# hand: their lights stand on the image's bright spots, so the environment
# image is the world image itself, shrunk. Run by the build:
#   cmake -DSOURCE=... -DOUT=... -DWORLDS=... -DIBL_MAKE=... -P make_collection.cmake

# Each set and the world image it is made from.
set(sample_sets
  "Harbour Dusk|sunset"
  "City Building Site|city"
  "Studio Three Lights|studio"
  "Shaded Courtyard|courtyard")

foreach(entry IN LISTS sample_sets)
  string(REPLACE "|" ";" pair "${entry}")
  list(GET pair 1 world)
  if(NOT EXISTS "${WORLDS}/${world}.exr")
    message(FATAL_ERROR "The sample collection's images are made from the world images of Debian's "
            "blender-data package, and ${WORLDS}/${world}.exr is not there: run scripts/install-deps "
            "to fetch them.")
  endif()
endforeach()

file(REMOVE_RECURSE "${OUT}")
file(COPY "${SOURCE}/" DESTINATION "${OUT}")
file(COPY_FILE "${WORLDS}/license.txt" "${OUT}/IMAGES-LICENSE.txt")
foreach(entry IN LISTS sample_sets)
  string(REPLACE "|" ";" pair "${entry}")
  list(GET pair 0 set)
  list(GET pair 1 world)
  execute_process(COMMAND "${IBL_MAKE}" "${WORLDS}/${world}.exr" --into "${OUT}" --name "${set}"
                  --images-only --environment-radiance --environment-width 512 --reflection-width 256
                  --preview-width 512 --jobs 1 OUTPUT_QUIET RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "ibl-make could not make the images of ${set}")
  endif()
endforeach()
file(TOUCH "${OUT}/.made")

# add_host_plugin(NAME SOURCES src... [LIBRARIES lib...] [RES folder] [ROOT folder])
#
# Builds a plug-in library as the host loads it: ROOT/NAME/NAME.cdl64, or
# NAME.cdl in a 32-bit build (ROOT defaults to the build's plugins folder),
# with the entry glue compiled in and the RES folder copied beside it as res/.
function(add_host_plugin name)
  cmake_parse_arguments(P "" "RES;ROOT" "SOURCES;LIBRARIES" ${ARGN})
  if(NOT P_ROOT)
    set(P_ROOT ${ELVORA_PLUGIN_DIR})
  endif()
  # The glue's objects go in directly so that the exported entry is always there.
  add_library(${name} MODULE $<TARGET_OBJECTS:c4dsdk_glue> ${P_SOURCES})
  target_link_libraries(${name} PRIVATE c4dsdk c4druntime ${P_LIBRARIES})
  set_target_properties(${name} PROPERTIES
    PREFIX "" SUFFIX ${ELVORA_PLUGIN_SUFFIX}
    LIBRARY_OUTPUT_DIRECTORY ${P_ROOT}/${name}
    CXX_VISIBILITY_PRESET hidden)
  if(P_RES)
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${P_RES} ${P_ROOT}/${name}/res)
  endif()
endfunction()

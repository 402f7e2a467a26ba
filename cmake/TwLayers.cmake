# Layering of the libraries.
#
# No target gets the project root as an include directory. Each library exposes its
# headers through a folder of its own in the build tree that holds links to exactly the
# sources it publishes, so "#include "model/GmModel.h"" compiles only in a target that
# links tw_model, and a layer cannot reach a header of a layer above it.
#
#   tw_publish_headers(tw_model PUBLIC model)                 # a whole folder
#   tw_publish_headers(tw_engine PUBLIC engine/api/LmEngine.h) # single files
#   tw_publish_headers(tw_ui PUBLIC ui/views ui/tools)         # several folders
function(tw_publish_headers target visibility)
  set(root ${CMAKE_BINARY_DIR}/published/${target}_${visibility})
  if(NOT visibility STREQUAL "PRIVATE")
    set_property(TARGET ${target} APPEND PROPERTY TW_PUBLISHED_PATHS ${ARGN})
  endif()
  foreach(path ${ARGN})
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT EXISTS ${root}/${path})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${path} ${root}/${path} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} ${visibility} ${root})
endfunction()

# Declares `target` a layer built from the given folders, so that the layering checks
# (cmake/TwLayerChecks.cmake) cover it.
#   tw_declare_layer(tw_engine engine)
function(tw_declare_layer target)
  set_property(GLOBAL APPEND PROPERTY TW_LAYERS ${target})
  set_property(TARGET ${target} PROPERTY TW_LAYER_FOLDERS ${ARGN})
endfunction()

# One library per layer from every source under its folders, publishing those folders.
#   tw_add_layer(tw_model FOLDERS model LINKS tw_io Qt6::Gui)
function(tw_add_layer target)
  cmake_parse_arguments(LAYER "" "" "FOLDERS;LINKS" ${ARGN})
  set(sources)
  foreach(folder ${LAYER_FOLDERS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${PROJECT_SOURCE_DIR}/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/${folder}/*.h
      ${PROJECT_SOURCE_DIR}/${folder}/*.ui ${PROJECT_SOURCE_DIR}/${folder}/*.qrc)
    list(APPEND sources ${found})
  endforeach()
  add_library(${target} STATIC ${sources})
  tw_publish_headers(${target} PUBLIC ${LAYER_FOLDERS})
  target_link_libraries(${target} PUBLIC ${LAYER_LINKS})
  tw_declare_layer(${target} ${LAYER_FOLDERS})
  if(TW_FUZZ)
    # Coverage guides the fuzz targets through the readers of these layers. The test programs
    # link the same objects, whose coverage hooks the sanitizers' runtime answers with nothing.
    # The engine's algorithms, which no fuzz target drives, are left without it, so its tests
    # run at the sanitizers' own speed.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/TwLayerChecks.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TwPrecompiledHeaders.cmake)

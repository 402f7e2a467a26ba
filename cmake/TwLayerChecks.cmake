# Tests that keep the layers apart, for every layer declared with tw_declare_layer (so a
# layer added later is covered as soon as it exists). Call once, after all layers exist:
#   tw_add_layer_checks()
#
#   layering.<L>.reaches.<M>        a target linking only layer L cannot compile a source that
#                                   includes a header of a layer M that L does not link
#   layering.<L>.reaches.internals  nor one that includes an engine header the engine does
#                                   not publish
#   layering.<M>.own-header         ... while a target linking M compiles those same sources
#   layering.public-header.*        a Qt source that includes only the engine's public header
#                                   compiles with Qt's headers before it or after it
#   layering.includes               no source includes "../", and no layer's source names a
#                                   header of a layer it does not link (cmake/CheckLayerIncludes.cmake)
#   layering.engine-folders         the engine's folders include each other without a cycle,
#                                   and its base folder includes no other (cmake/CheckFolderCycles.cmake)
#   layering.<F>-folders            the folders of a layer given an order (tw_order_layer_folders,
#                                   F its folder) include only those before them
#
# The compile checks build targets that are left out of the normal build; they take turns,
# since each runs the build tool on the whole tree.

set(TW_LAYER_CHECKS_DIR ${CMAKE_CURRENT_LIST_DIR})

# The arguments of CheckFolderCycles.cmake for a layer whose folders have an order.
function(_tw_folder_order_arguments target out)
  get_target_property(folder ${target} TW_LAYER_FOLDERS)
  get_target_property(order ${target} TW_FOLDER_ORDER)
  list(GET order 0 base)
  string(REPLACE ";" "," order "${order}")
  set(${out} -DROOT=${PROJECT_SOURCE_DIR} -DLAYER=${folder} -DBASE=${base} -DORDER=${order} PARENT_SCOPE)
endfunction()

# Gives the folders of a one-folder layer an order, lowest first: a folder may include only
# those before it. The layer does not build while one includes a later one (a build step
# that runs again whenever a source of the layer changes), and layering.<folder>-folders
# shows the folders' includes.
#   tw_order_layer_folders(tw_ui ui/common ui/views ui/tools)
function(tw_order_layer_folders target)
  set_property(TARGET ${target} PROPERTY TW_FOLDER_ORDER ${ARGN})
  _tw_folder_order_arguments(${target} arguments)
  get_target_property(sources ${target} SOURCES)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_folder_order.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} ${arguments} -DQUIET=ON -P ${TW_LAYER_CHECKS_DIR}/CheckFolderCycles.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${sources} ${TW_LAYER_CHECKS_DIR}/CheckFolderCycles.cmake
    COMMENT "Checking that each folder of ${target} includes only the folders before it"
    VERBATIM)
  add_custom_target(${target}_folder_order DEPENDS ${stamp})
  add_dependencies(${target} ${target}_folder_order)
endfunction()

# The layers `target` links, directly or through other layers.
function(_tw_linked_layers target out)
  get_property(layers GLOBAL PROPERTY TW_LAYERS)
  set(found)
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending current)
    get_target_property(links ${current} LINK_LIBRARIES)
    if(NOT links)
      set(links)
    endif()
    foreach(link ${links})
      if(link IN_LIST layers AND NOT link IN_LIST found)
        list(APPEND found ${link})
        list(APPEND pending ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The headers a layer publishes, as paths from the project root.
function(_tw_published_headers target out)
  get_target_property(paths ${target} TW_PUBLISHED_PATHS)
  set(headers)
  foreach(path ${paths})
    if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${path})
      file(GLOB_RECURSE found RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${path}/*.h)
      list(SORT found)
      list(APPEND headers ${found})
    else()
      list(APPEND headers ${path})
    endif()
  endforeach()
  set(${out} ${headers} PARENT_SCOPE)
endfunction()

# A target left out of the build that compiles one source with `text`, linking `links`.
function(_tw_layer_probe name text links)
  set(source ${CMAKE_BINARY_DIR}/layer-probes/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "${text}" @ONLY)
  add_library(${name} OBJECT EXCLUDE_FROM_ALL ${source})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  target_link_libraries(${name} PRIVATE ${links})
endfunction()

# A test that builds the probe; with `missing`, it passes only when the build stops because
# that header cannot be found.
function(_tw_probe_test test probe)
  set(missing ${ARGN})
  add_test(NAME ${test} COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target ${probe})
  set_tests_properties(${test} PROPERTIES RESOURCE_LOCK tw_build_tree TIMEOUT 600)
  if(missing)
    string(REPLACE "." "\\." pattern ${missing})
    set_tests_properties(${test} PROPERTIES
      PASS_REGULAR_EXPRESSION "${pattern}: No such file or directory|'${pattern}' file not found")
  endif()
endfunction()

function(tw_add_layer_checks)
  get_property(layers GLOBAL PROPERTY TW_LAYERS)
  set(internal engine/base/IndexRect.h)

  _tw_layer_probe(layer_probe_engine_internal "#include \"${internal}\"\n" tw_engine_internal)
  _tw_probe_test(layering.engine-internal.own-header layer_probe_engine_internal)

  set(rules)
  foreach(layer ${layers})
    _tw_linked_layers(${layer} linked)
    _tw_published_headers(${layer} headers)
    list(GET headers 0 header)
    _tw_layer_probe(layer_probe_${layer}_own "#include \"${header}\"\n" ${layer})
    _tw_probe_test(layering.${layer}.own-header layer_probe_${layer}_own)

    _tw_layer_probe(layer_probe_${layer}_internals "#include \"${internal}\"\n" ${layer})
    _tw_probe_test(layering.${layer}.reaches.internals layer_probe_${layer}_internals ${internal})

    foreach(other ${layers})
      if(other STREQUAL layer OR other IN_LIST linked)
        continue()
      endif()
      _tw_published_headers(${other} otherHeaders)
      list(GET otherHeaders 0 otherHeader)
      _tw_layer_probe(layer_probe_${layer}_reaches_${other} "#include \"${otherHeader}\"\n" ${layer})
      _tw_probe_test(layering.${layer}.reaches.${other} layer_probe_${layer}_reaches_${other} ${otherHeader})
    endforeach()

    # What the include check allows a layer's sources: its own folders and the headers
    # that the layers it links publish.
    get_target_property(folders ${layer} TW_LAYER_FOLDERS)
    set(allowed)
    foreach(folder ${folders})
      list(APPEND allowed ${folder}/)
    endforeach()
    foreach(other ${linked})
      _tw_published_headers(${other} otherHeaders)
      list(APPEND allowed ${otherHeaders})
    endforeach()
    string(REPLACE ";" "," allowed "${allowed}")
    foreach(folder ${folders})
      list(APPEND rules "${folder}=${allowed}")
    endforeach()
  endforeach()

  foreach(order first last)
    set(qt "#include <QImage>\n#include <QObject>\n#include <QString>\n#include <QThread>\n#include <QWidget>\n")
    if(order STREQUAL first)
      set(text "#include \"engine/api/LmEngine.h\"\n${qt}")
    else()
      set(text "${qt}#include \"engine/api/LmEngine.h\"\n")
    endif()
    string(APPEND text "
// Everything a caller written from the interface's description names compiles beside Qt.
int probeEdgeCount(const LmForcedEdge& edge, const QImage& image)
{
    const LmPixelStatus statuses[] = {LmStatusUnassigned, LmStatusKeep, LmStatusDelete, LmStatusBlend,
                                      LmStatusForcedEdge, LmStatusProtected, LmStatusWorkMarkA, LmStatusWorkMarkB};
    LmDiagnosticSink sink = nullptr;
    return edge.count + image.width() + int(sizeof statuses) + (sink ? 1 : 0) + QString::number(LmOk).size();
}
")
    _tw_layer_probe(layer_probe_public_header_${order} "${text}" "tw_engine;Qt6::Widgets")
    _tw_probe_test(layering.public-header.${order} layer_probe_public_header_${order})
  endforeach()

  string(REPLACE ";" "|" rules "${rules}")
  add_test(NAME layering.includes
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} "-DRULES=${rules}"
            -P ${TW_LAYER_CHECKS_DIR}/CheckLayerIncludes.cmake)
  add_test(NAME layering.engine-folders
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DLAYER=engine -DBASE=engine/base
            "-DPUBLIC=engine/api/LmEngine.h" -P ${TW_LAYER_CHECKS_DIR}/CheckFolderCycles.cmake)
  foreach(layer ${layers})
    get_target_property(order ${layer} TW_FOLDER_ORDER)
    if(order)
      get_target_property(folder ${layer} TW_LAYER_FOLDERS)
      _tw_folder_order_arguments(${layer} arguments)
      add_test(NAME layering.${folder}-folders
        COMMAND ${CMAKE_COMMAND} ${arguments} -P ${TW_LAYER_CHECKS_DIR}/CheckFolderCycles.cmake)
    endif()
  endforeach()
endfunction()

# Warnings for our own code only: third-party headers come in as SYSTEM.
add_library(tvue_warnings INTERFACE)
target_compile_options(tvue_warnings INTERFACE -Wall -Wextra)

if(TVUE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(TVUE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TVUE_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++)")
  endif()
  # Undefined behaviour stops the run like any other finding: a report that
  # only prints would let the fuzzer carry on and the run pass.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
                      -g -O1)
  add_link_options(-fsanitize=address,undefined)
endif()

# tvue_library(name [LIBS ...]): one static library from every source file of
# the calling folder, with the one include root of the project.
# A folder without sources yet makes no target, and libraries of ours that do
# not exist yet are left out of LIBS, so folders can be filled in any order.
function(tvue_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(libs)
  foreach(l IN LISTS ARG_LIBS)
    if(l MATCHES "^tvue_(data|analysis|render|layers|mgui2|sounding|dialogs)$" AND NOT TARGET ${l})
      continue()
    endif()
    list(APPEND libs ${l})
  endforeach()
  add_library(tvue_${name} STATIC ${sources} ${headers})
  target_include_directories(tvue_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(tvue_${name} PUBLIC ${libs} PRIVATE tvue_warnings)
endfunction()

# tvue_tool_images(<target> <resource> NAMES <image>...): the images of those
# names, drawn at build time by tools/make_icons (tools/app_icons.h) and
# compiled into <target> under ":/images/<image>.png".
function(tvue_tool_images target resource)
  cmake_parse_arguments(ARG "" "" "NAMES" ${ARGN})
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${resource})
  set(files)
  foreach(n IN LISTS ARG_NAMES)
    list(APPEND files ${dir}/images/${n}.png)
  endforeach()
  add_custom_command(OUTPUT ${files}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}/images
    COMMAND make_icons ${dir}/images
    DEPENDS make_icons
    COMMENT "Drawing the images of ${target}"
    VERBATIM)
  set_source_files_properties(${files} PROPERTIES GENERATED TRUE)
  qt_add_resources(${target} ${resource} PREFIX "/" BASE ${dir} FILES ${files})
endfunction()

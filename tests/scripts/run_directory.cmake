# Building the program alone in a fresh build tree gives a run directory it
# can start from: every file the full build puts into the run directory, and
# nothing the program reports missing when it starts. Slow (a whole build),
# and the same in every configuration, so only the plain tree runs it.
#
# Included by tests/CMakeLists.txt, this file adds the test; the test runs
# it again as a script:
#   cmake -DSOURCE_DIR=... -DFRESH_DIR=... -DFULL_RUNDIR=... -DGENERATOR=... -P run_directory.cmake
# which configures a new build tree in FRESH_DIR, builds only the target
# tvue, and compares its run directory with FULL_RUNDIR, which the full
# build made: each regular file there must be in the fresh one too, and so
# must the user guide and every picture it links. Then,
# when there is an X display, it starts the fresh program in batch mode
# without a configuration (it ends at once) and fails when the program
# reports a file of its run directory missing. The tree is removed when the
# check passes.
if(NOT CMAKE_SCRIPT_MODE_FILE)
  if(NOT TVUE_SANITIZE AND TARGET tvue)
    add_test(NAME app.run_directory_from_tvue_alone
             COMMAND ${CMAKE_COMMAND}
                     -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                     -DFRESH_DIR=${CMAKE_BINARY_DIR}/fresh-tvue
                     -DFULL_RUNDIR=${TVUE_RUNDIR}
                     -DGENERATOR=${CMAKE_GENERATOR}
                     -P ${CMAKE_CURRENT_LIST_FILE})
    set_tests_properties(app.run_directory_from_tvue_alone PROPERTIES LABELS "unit;slow" TIMEOUT 1800)
  endif()
  return()
endif()

foreach(v SOURCE_DIR FRESH_DIR FULL_RUNDIR GENERATOR)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "run_directory_check: ${v} not given")
  endif()
endforeach()

file(REMOVE_RECURSE ${FRESH_DIR})
# A Debug tree compiles fastest; the run directory does not depend on it.
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${FRESH_DIR} -G ${GENERATOR}
                        -DCMAKE_BUILD_TYPE=Debug
                OUTPUT_FILE ${FRESH_DIR}.configure.log ERROR_FILE ${FRESH_DIR}.configure.log
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configuring a fresh tree failed (${rc}); see ${FRESH_DIR}.configure.log")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${FRESH_DIR} --target tvue -j 4
                OUTPUT_FILE ${FRESH_DIR}.build.log ERROR_FILE ${FRESH_DIR}.build.log
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "building tvue in a fresh tree failed (${rc}); see ${FRESH_DIR}.build.log")
endif()

set(fresh_run ${FRESH_DIR}/run)
file(GLOB made RELATIVE ${FULL_RUNDIR} ${FULL_RUNDIR}/*)
set(missing)
set(compared 0)
foreach(f IN LISTS made)
  # Links and folders are not the build's (the demo links its analysis
  # files into the run directory).
  if(IS_SYMLINK ${FULL_RUNDIR}/${f} OR IS_DIRECTORY ${FULL_RUNDIR}/${f})
    continue()
  endif()
  math(EXPR compared "${compared} + 1")
  if(NOT EXISTS ${fresh_run}/${f})
    list(APPEND missing ${f})
  endif()
endforeach()
if(compared LESS 10)
  message(FATAL_ERROR "${FULL_RUNDIR} holds only ${compared} files: build everything first")
endif()
# The guide's pictures live in a folder of their own.
set(guide ${fresh_run}/tvuserguide.html)
set(pictures 0)
if(NOT EXISTS ${guide})
  list(APPEND missing tvuserguide.html)
else()
  file(READ ${guide} guide_text)
  string(REGEX MATCHALL "src=\"[^\"]*\"" refs "${guide_text}")
  foreach(ref IN LISTS refs)
    string(REGEX REPLACE "^src=\"(.*)\"$" "\\1" picture "${ref}")
    math(EXPR pictures "${pictures} + 1")
    if(NOT EXISTS ${fresh_run}/${picture} OR IS_DIRECTORY ${fresh_run}/${picture})
      list(APPEND missing ${picture})
    endif()
  endforeach()
endif()
if(missing)
  list(REMOVE_DUPLICATES missing)
  string(REPLACE ";" ", " missing "${missing}")
  message(FATAL_ERROR "building tvue alone left out of the run directory: ${missing}")
endif()
message(STATUS "the fresh run directory holds all ${compared} files of the full build's, "
               "and the user guide with its ${pictures} pictures")

if(DEFINED ENV{DISPLAY} AND NOT "$ENV{DISPLAY}" STREQUAL "")
  # A private home: the program writes its settings there at exit.
  file(MAKE_DIRECTORY ${FRESH_DIR}/home)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env HOME=${FRESH_DIR}/home LC_ALL=C TZ=UTC
                          ./tvue -d -f ${FRESH_DIR}/no-such.cfg
                  WORKING_DIRECTORY ${fresh_run}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT err MATCHES "tvued: fail to open configuration file")
    message(FATAL_ERROR "the fresh program did not run (${rc}):\n${err}")
  endif()
  if(err MATCHES "run directory [^\n]* lacks [^\n]*")
    message(FATAL_ERROR "the fresh program reports: ${CMAKE_MATCH_0}")
  endif()
  message(STATUS "the fresh program reports no missing file")
else()
  message(STATUS "no X display: the fresh program was not started")
endif()
file(REMOVE_RECURSE ${FRESH_DIR})
file(REMOVE ${FRESH_DIR}.configure.log ${FRESH_DIR}.build.log)

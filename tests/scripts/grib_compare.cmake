# Our GRIB readers against ecCodes' grib_get_data (a test peer only; never
# linked into our libraries), on real files of python-grib-doc and on the
# ecCodes-made fixtures. A missing tool or example file is a reported skip.
tvue_find_tool(grib_get_data grib_get_data)
add_executable(grib_compare ${CMAKE_CURRENT_LIST_DIR}/grib_compare.cpp)
target_include_directories(grib_compare PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(grib_compare PRIVATE tvue_data tvue_warnings)

set(examples /usr/share/doc/python-grib-doc/examples)
set(fixtures ${PROJECT_SOURCE_DIR}/tests/fixtures)
set(grib2_files
  ${examples}/gfs.t12z.pgrbf120.2p5deg.grib2
  ${examples}/regular_latlon_surface.grib2
  ${examples}/ngm.grb
  ${examples}/eta.grb
  ${examples}/safrica.grib2
  ${examples}/dspr.temp.bin
  ${examples}/flux.grb
  ${examples}/no-radius-shapeOfEarth-7.grb2
  ${examples}/ds.waveh.bin)
file(GLOB grib2_fixtures ${fixtures}/grib2/packing_*.grib2 ${fixtures}/grib2/bitmap_*.grib2)
list(FILTER grib2_fixtures EXCLUDE REGEX "second_order")
list(APPEND grib2_files ${grib2_fixtures} ${fixtures}/grib2/multi_field.grib2 ${fixtures}/grib2/mixed.grib2
  ${fixtures}/grib2/spatial_differencing.grib2)
set(grib1_files
  ${examples}/regular_latlon_surface.grib1
  ${fixtures}/grib1/hgt_runs.grib1
  ${fixtures}/grib1/simple_cases.grib1
  ${fixtures}/grib1/scales_and_scans.grib1)

foreach(edition 1 2)
  foreach(f IN LISTS grib${edition}_files)
    get_filename_component(name ${f} NAME)
    set(needs ${grib_get_data}=libeccodes-tools)
    if(f MATCHES "^${examples}/")
      list(APPEND needs ${f}=python-grib-doc)
    endif()
    tvue_tool_test(grib_compare.${name}
      NEEDS ${needs}
      COMMAND $<TARGET_FILE:grib_compare> ${grib_get_data} ${edition} ${f})
  endforeach()
endforeach()
# The 307 messages of the GFS forecast take long under the sanitizers; the
# 21 wave-height fields of 4.5 million points take about a minute even here.
set_tests_properties(grib_compare.gfs.t12z.pgrbf120.2p5deg.grib2 grib_compare.ds.waveh.bin
  PROPERTIES LABELS "unit;slow")

# A field grib_get_data decodes and our direct reader refuses (a reduced grid
# after a regular one) must count as a difference, not as agreement.
set(refused_file ${CMAKE_CURRENT_BINARY_DIR}/grib_compare_refused.grib2)
tvue_tool_test(grib_compare.refused_field_differs
  NEEDS ${grib_get_data}=libeccodes-tools
        ${examples}/regular_latlon_surface.grib2=python-grib-doc
        ${examples}/reduced_latlon_surface.grib2=python-grib-doc
  COMMAND sh -c "cat \"$1\" \"$2\" > \"$3\" && ! \"$4\" \"$5\" 2 \"$3\""
          sh ${examples}/regular_latlon_surface.grib2 ${examples}/reduced_latlon_surface.grib2
          ${refused_file} $<TARGET_FILE:grib_compare> ${grib_get_data})
set_tests_properties(grib_compare.refused_field_differs PROPERTIES
  PASS_REGULAR_EXPRESSION "refused it.*1 fields compared, 1 differ")

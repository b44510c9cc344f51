# Our NetCDF reader against ncdump (netcdf-bin) on every fixture it reads.
find_program(NCDUMP ncdump)
if(NCDUMP AND TARGET tvue_data)
  add_executable(netcdf_compare ${CMAKE_CURRENT_LIST_DIR}/netcdf_compare.cpp)
  target_include_directories(netcdf_compare PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(netcdf_compare PRIVATE tvue_data tvue_warnings)
  foreach(name model irregular days seconds fixed wrf lonfirst)
    add_test(NAME netcdf_compare.${name}
             COMMAND netcdf_compare ${NCDUMP} ${PROJECT_SOURCE_DIR}/tests/fixtures/netcdf/${name}.nc)
    set_tests_properties(netcdf_compare.${name} PROPERTIES LABELS unit)
  endforeach()
endif()

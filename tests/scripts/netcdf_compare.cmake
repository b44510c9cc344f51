# Our NetCDF reader against ncdump (netcdf-bin) on every fixture it reads.
tvue_find_tool(ncdump ncdump)
add_executable(netcdf_compare ${CMAKE_CURRENT_LIST_DIR}/netcdf_compare.cpp)
target_include_directories(netcdf_compare PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(netcdf_compare PRIVATE tvue_data tvue_warnings)
foreach(name model irregular days seconds fixed wrf lonfirst scalar_coordinate lonfirst_bounds no_steps_yet humidity
    lonfirst_2d lonfirst_surface bounds_2d string_attributes hours_since_year_1)
  tvue_tool_test(netcdf_compare.${name}
    NEEDS ${ncdump}=netcdf-bin
    COMMAND $<TARGET_FILE:netcdf_compare> ${ncdump} ${PROJECT_SOURCE_DIR}/tests/fixtures/netcdf/${name}.nc)
endforeach()

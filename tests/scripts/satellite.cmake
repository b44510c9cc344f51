# The HDF4 and HDF5 readers checked against the libraries' own dump tools
# (hdp from hdf4-tools, h5dump from hdf5-tools) on the fixtures.
add_executable(satellite_dump ${CMAKE_CURRENT_LIST_DIR}/satellite_dump.cpp)
target_link_libraries(satellite_dump PRIVATE tvue_data tvue_warnings)
target_include_directories(satellite_dump PRIVATE ${PROJECT_SOURCE_DIR})
tvue_tool_test(data.satellite_dump_comparison
  NEEDS hdp=hdf4-tools h5dump=hdf5-tools
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/compare_satellite.py $<TARGET_FILE:satellite_dump>
          ${PROJECT_SOURCE_DIR}/tests/fixtures)

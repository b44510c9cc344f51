# `cmake --build build --target bench_batch_peer` times the batch export of the
# seven analysis charts next to matplotlib and cartopy drawing the same charts.
if(TARGET tvue AND TARGET grib_to_diamond4)
  add_custom_target(bench_batch_peer
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/bench_batch.py $<TARGET_FILE:tvue>
            $<TARGET_FILE:grib_to_diamond4>
    DEPENDS tvue grib_to_diamond4 basemap_files
    USES_TERMINAL)
endif()

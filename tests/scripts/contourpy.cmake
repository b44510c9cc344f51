# Traced isolines and shaded bands compared with an independent contouring
# library (Debian's python3-contourpy) on a few real-looking fields and, with
# python3-eccodes, on fields of the GFS forecast of python-grib-doc, shaded
# from low to high and from high to low.
add_executable(contour_dump ${CMAKE_CURRENT_LIST_DIR}/contour_dump.cpp)
target_link_libraries(contour_dump PRIVATE tvue_analysis tvue_warnings)
tvue_tool_test(analysis.contourpy_comparison
  NEEDS py:numpy=python3-numpy py:contourpy=python3-contourpy
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/compare_contourpy.py $<TARGET_FILE:contour_dump>
          ${CMAKE_CURRENT_BINARY_DIR}/contourpy)

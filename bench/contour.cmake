# `cmake --build build --target bench_contour_peer` runs the contour benchmark
# next to contourpy on the same fields and prints both sides.
add_custom_target(bench_contour_peer
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/contour_peer.py $<TARGET_FILE:bench_contour>
  DEPENDS bench_contour
  USES_TERMINAL)

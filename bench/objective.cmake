# `cmake --build build --target bench_objective_peer` runs the Cressman
# benchmark next to GrADS' oacres on the same stations and prints both sides.
add_custom_target(bench_objective_peer
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/objective_peer.py $<TARGET_FILE:bench_objective>
  DEPENDS bench_objective
  USES_TERMINAL)

# The window-start benchmark starts the program's window, which reads its
# base map, palettes and font from the run directory the build prepares.
if(TARGET bench_window_start)
  target_compile_definitions(bench_window_start PRIVATE TVUE_RUNDIR="${TVUE_RUNDIR}")
endif()

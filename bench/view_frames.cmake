# The view-frame benchmark opens the program's window, which reads its base
# map, palettes and font from the run directory the build prepares.
if(TARGET bench_view_frames)
  target_compile_definitions(bench_view_frames PRIVATE TVUE_RUNDIR="${TVUE_RUNDIR}")
endif()

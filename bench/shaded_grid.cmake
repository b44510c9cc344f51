# The shaded-grid benchmark draws through the OpenGL toolkit, which reads its
# font from the run directory the build prepares; it needs an X server
# (xvfb-run).
if(TARGET bench_shaded_grid)
  target_compile_definitions(bench_shaded_grid PRIVATE TVUE_RUNDIR="${TVUE_RUNDIR}")
endif()

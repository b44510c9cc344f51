# The station-layer benchmark draws through real OpenGL: it takes the tests'
# off-screen GL harness (a context with a stencilled framebuffer object).
if(TARGET bench_station_layer AND TARGET tvue_testsupport_render)
  target_link_libraries(bench_station_layer PRIVATE tvue_testsupport_render)
endif()

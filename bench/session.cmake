# The session benchmark draws its frame through real OpenGL and reads the
# test fixtures: it takes the tests' off-screen GL harness.
if(TARGET bench_session AND TARGET tvue_testsupport_render)
  target_link_libraries(bench_session PRIVATE tvue_testsupport_render)
endif()

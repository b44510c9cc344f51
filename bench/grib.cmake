# ecCodes is the peer of the GRIB benchmark, linked by it alone. Debian's
# eccodes.pc names an include directory that does not exist, so the library
# and header are found directly.
find_library(ECCODES_LIBRARY eccodes)
find_path(ECCODES_INCLUDE_DIR eccodes.h)
if(TARGET bench_grib)
  if(ECCODES_LIBRARY AND ECCODES_INCLUDE_DIR)
    target_include_directories(bench_grib SYSTEM PRIVATE ${ECCODES_INCLUDE_DIR})
    target_link_libraries(bench_grib PRIVATE ${ECCODES_LIBRARY})
  else()
    message(WARNING "ecCodes not found: bench_grib is not built")
    set_target_properties(bench_grib PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endif()

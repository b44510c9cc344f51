# ecCodes writes the files of the model-layer benchmark and is its peer
# (decoding, and grib_ls listing); linked by that benchmark alone.
find_library(ECCODES_LIBRARY eccodes)
find_path(ECCODES_INCLUDE_DIR eccodes.h)
if(TARGET bench_model_layers)
  target_include_directories(bench_model_layers PRIVATE ${PROJECT_SOURCE_DIR})
  if(ECCODES_LIBRARY AND ECCODES_INCLUDE_DIR)
    target_include_directories(bench_model_layers SYSTEM PRIVATE ${ECCODES_INCLUDE_DIR})
    target_link_libraries(bench_model_layers PRIVATE ${ECCODES_LIBRARY})
  else()
    message(WARNING "ecCodes not found: bench_model_layers is not built")
    set_target_properties(bench_model_layers PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endif()

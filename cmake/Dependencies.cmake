# Every library of the platform, found once for all folders.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets OpenGL OpenGLWidgets Network Test Core5Compat)

set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
pkg_check_modules(FTGL REQUIRED IMPORTED_TARGET ftgl)
find_package(Freetype REQUIRED)

find_package(PROJ 9 REQUIRED CONFIG)
find_package(netCDF REQUIRED CONFIG)
find_package(HDF5 REQUIRED COMPONENTS C)
find_package(PNG REQUIRED)

# HDF4, the "alt" build whose netCDF-2 symbols are renamed away from netCDF's.
find_path(HDF4_INCLUDE_DIR mfhdf.h PATH_SUFFIXES hdf REQUIRED)
find_library(HDF4_MFHDF_LIBRARY mfhdfalt REQUIRED)
find_library(HDF4_DF_LIBRARY dfalt REQUIRED)
add_library(tvue_hdf4 INTERFACE)
target_include_directories(tvue_hdf4 SYSTEM INTERFACE ${HDF4_INCLUDE_DIR})
target_link_libraries(tvue_hdf4 INTERFACE ${HDF4_MFHDF_LIBRARY} ${HDF4_DF_LIBRARY})

# libaec ships neither a CMake config nor a .pc file.
find_path(AEC_INCLUDE_DIR libaec.h REQUIRED)
find_library(AEC_LIBRARY aec REQUIRED)
add_library(tvue_aec INTERFACE)
target_include_directories(tvue_aec SYSTEM INTERFACE ${AEC_INCLUDE_DIR})
target_link_libraries(tvue_aec INTERFACE ${AEC_LIBRARY})

# g2c's own CMake package names a static library Debian does not ship.
pkg_check_modules(G2C REQUIRED IMPORTED_TARGET g2c)
pkg_check_modules(OPENJP2 REQUIRED IMPORTED_TARGET libopenjp2)
pkg_check_modules(SHAPELIB REQUIRED IMPORTED_TARGET shapelib)
pkg_check_modules(POLYCLIPPING REQUIRED IMPORTED_TARGET polyclipping)

if(NOT TVUE_FUZZ)
  find_package(GTest REQUIRED)
  find_package(benchmark REQUIRED)
  include(GoogleTest)
endif()

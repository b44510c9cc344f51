# The base-map files in the run directory, rebuilt when missing or older than
# the converter. Sources: Natural Earth 50m (libmagics++-data) and the Digital
# Chart of the World for GMT (gmt-dcw); terrain from the GFS orography of
# python-grib-doc through python3-eccodes, else a flat placeholder.
target_link_libraries(make_basemap PRIVATE netCDF::netcdf PkgConfig::SHAPELIB)

set(tvue_basemap_outputs
  ${TVUE_RUNDIR}/map1.dll ${TVUE_RUNDIR}/worldborder.dll ${TVUE_RUNDIR}/map3_156.dll
  ${TVUE_RUNDIR}/terrain.dll)
add_custom_command(
  OUTPUT ${tvue_basemap_outputs}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TVUE_RUNDIR}
  COMMAND $<TARGET_FILE:make_basemap> ${TVUE_RUNDIR}
  COMMAND /bin/sh -c "/usr/bin/python3 '${CMAKE_CURRENT_SOURCE_DIR}/make_basemap.py' '${TVUE_RUNDIR}/terrain.dll' || '$<TARGET_FILE:make_basemap>' --placeholder-terrain '${TVUE_RUNDIR}'"
  DEPENDS make_basemap ${CMAKE_CURRENT_SOURCE_DIR}/make_basemap.py
  COMMENT "Building the base-map files in ${TVUE_RUNDIR}"
  VERBATIM)
add_custom_target(basemap_files ALL DEPENDS ${tvue_basemap_outputs})

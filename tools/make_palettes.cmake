# The palettes and shading maps the program loads from its working directory,
# written into the run directory at build time.
set(tvue_palette_files)
foreach(f IN ITEMS I R V W)
  list(APPEND tvue_palette_files ${TVUE_RUNDIR}/${f}-00.dll)
  foreach(i RANGE 1 9)
    list(APPEND tvue_palette_files ${TVUE_RUNDIR}/${f}-0${i}.rgb)
  endforeach()
endforeach()
foreach(m IN ITEMS WhiteGreen WhiteBlue WhiteYellowOrangeRed WhiteGray)
  list(APPEND tvue_palette_files ${TVUE_RUNDIR}/${m}.rgb)
endforeach()

add_custom_command(
  OUTPUT ${tvue_palette_files}
  COMMAND make_palettes ${TVUE_RUNDIR}
  DEPENDS make_palettes
  COMMENT "Writing palettes and shading maps into the run directory"
  VERBATIM)
add_custom_target(palettes ALL DEPENDS ${tvue_palette_files})

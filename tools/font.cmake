# The text font: every font slot of the OpenGL toolkit is made from
# "ukai.ttf" in the working directory, Debian's fonts-arphic-ukai face
# (a TrueType collection; FreeType opens its first face).
set(TVUE_FONT_SOURCE /usr/share/fonts/truetype/arphic/ukai.ttc)
if(EXISTS ${TVUE_FONT_SOURCE})
  add_custom_command(OUTPUT ${TVUE_RUNDIR}/ukai.ttf
    COMMAND ${CMAKE_COMMAND} -E copy ${TVUE_FONT_SOURCE} ${TVUE_RUNDIR}/ukai.ttf
    DEPENDS ${TVUE_FONT_SOURCE}
    COMMENT "Copying the text font into the run directory")
  add_custom_target(tvue_font ALL DEPENDS ${TVUE_RUNDIR}/ukai.ttf)
else()
  message(WARNING "${TVUE_FONT_SOURCE} not found (package fonts-arphic-ukai): texts will not be drawn")
endif()

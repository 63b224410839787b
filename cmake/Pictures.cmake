# The pictures of Resource/, each rendered at build time from our own SVG drawing in
# art/pictures at the size it is shown. A .gif is rendered to PNG first, then converted.
# Defines TAPWELL_PICTURES: the rendered files, for the dist step to copy.
set(TAPWELL_PICTURE_DIR "${TAPWELL_GEN}/pictures")
set(TAPWELL_PICTURES "")

function(tapwell_picture file svg width height)
  set(source "${TAPWELL_ART}/pictures/${svg}")
  set(output "${TAPWELL_PICTURE_DIR}/${file}")
  get_filename_component(extension "${file}" LAST_EXT)
  if(extension STREQUAL ".gif")
    set(png "${TAPWELL_PICTURE_DIR}/gif-source/${file}.png")
    add_custom_command(OUTPUT "${output}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${TAPWELL_PICTURE_DIR}/gif-source"
      COMMAND ${RSVG_CONVERT} -w ${width} -h ${height} -o "${png}" "${source}"
      COMMAND ${MAGICK_CONVERT} "${png}" "${output}"
      DEPENDS "${source}" VERBATIM)
  else()
    add_custom_command(OUTPUT "${output}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${TAPWELL_PICTURE_DIR}"
      COMMAND ${RSVG_CONVERT} -w ${width} -h ${height} -o "${output}" "${source}"
      DEPENDS "${source}" VERBATIM)
  endif()
  set(TAPWELL_PICTURES ${TAPWELL_PICTURES} "${output}" PARENT_SCOPE)
endfunction()

#               file          drawing       width height
tapwell_picture(Logo.png      Tapwell.svg   96    96)

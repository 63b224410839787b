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

# Sizes follow the places the pictures are shown at (none of these are scaled by the program):
#  - command kinds 48x48: item rows are 50 high with the picture at top + 1 and the text at x 58;
#    the editor's kind list rows are 54 high with the picture at +3,+5 and the text at x 54.
#  - recorded events 32x32: event rows are 36 high with the picture at +3,+2 and the text at x 40.
#  - profile pictures 48x48, like the program icons of the other profiles.
#  - main window buttons (new profile, new item, help, more) 32x32: chosen, toolbar size.
#  - buttons floating in list rows (edit, drop-down, delete) 16x16: chosen, they sit beside
#    a 9 pt text line in rows 36 to 60 high.
#  - OK/Cancel 16x16: chosen, a 28-high button with the picture at x 5 and its title beside it.
#  - send-mode button 16x16: chosen, it ends the repeat row next to the delay edit.
#  - hint image 16x16: chosen; its image control is 24x24 with a 22x22 inner area, so a
#    picture larger than 22 would be shrunk.
#  - add/remove programs 24x24: chosen, buttons beside the program list of the profile editor.
#  - logo 480x290: the about window's picture, shown at its own size.
#               file                 drawing                 width height
tapwell_picture(Function.png         Function.svg            48    48)
tapwell_picture(Hotkey.png           Hotkey.svg              48    48)
tapwell_picture(Mouse.png            Mouse.svg               48    48)
tapwell_picture(MultiKey.png         MultiKey.svg            48    48)
tapwell_picture(ShortCut.png         ShortCut.svg            48    48)
tapwell_picture(SingleKey.png        SingleKey.svg           48    48)
tapwell_picture(Text.png             Text.svg                48    48)
tapwell_picture(Track.png            Track.svg               48    48)
tapwell_picture(Invalid.png          Invalid.svg             48    48)
tapwell_picture(NewProfile.png       NewProfile.svg          32    32)
tapwell_picture(Help.png             Help.svg                32    32)
tapwell_picture(Edit.png             Edit.svg                16    16)
tapwell_picture(DropDown.png         DropDown.svg            16    16)
tapwell_picture(Delete.png           Delete.svg              16    16)
tapwell_picture(KeyDown.png          KeyDown.svg             32    32)
tapwell_picture(KeyUp.png            KeyUp.svg               32    32)
tapwell_picture(MouseMove.png        MouseMove.svg           32    32)
tapwell_picture(LeftMouseDown.png    LeftMouseDown.svg       32    32)
tapwell_picture(LeftMouseUp.png      LeftMouseUp.svg         32    32)
tapwell_picture(RightMouseDown.png   RightMouseDown.svg      32    32)
tapwell_picture(RightMouseUp.png     RightMouseUp.svg        32    32)
tapwell_picture(MiddleMouseDown.png  MiddleMouseDown.svg     32    32)
tapwell_picture(MiddleMouseUp.png    MiddleMouseUp.svg       32    32)
tapwell_picture(ForwardDown.png      ForwardDown.svg         32    32)
tapwell_picture(ForwardUp.png        ForwardUp.svg           32    32)
tapwell_picture(GoBackDown.png       GoBackDown.svg          32    32)
tapwell_picture(GoBackUp.png         GoBackUp.svg            32    32)
tapwell_picture(ScrollDown.png       ScrollDown.svg          32    32)
tapwell_picture(ScrollUp.png         ScrollUp.svg            32    32)
tapwell_picture(ScrollLeft.png       ScrollLeft.svg          32    32)
tapwell_picture(ScrollRight.png      ScrollRight.svg         32    32)
tapwell_picture(DefaultProfile.png   DefaultProfile.svg      48    48)
tapwell_picture(EmptyProfile.png     EmptyProfile.svg        48    48)
tapwell_picture(Add.gif              Add.svg                 24    24)
tapwell_picture(Remove.gif           Remove.svg              24    24)
tapwell_picture(NewItem.png          NewItem.svg             32    32)
tapwell_picture(OK.png               OK.svg                  16    16)
tapwell_picture(Cancel.png           Cancel.svg              16    16)
tapwell_picture(AdvancedOptions.png  AdvancedOptions.svg     16    16)
tapwell_picture(More.png             More.svg                32    32)
tapwell_picture(More2.png            More2.svg               32    32)
tapwell_picture(Comment.png          Comment.svg             16    16)
tapwell_picture(Logo.png             Logo.svg                480   290)

# Compile options shared by every target of our own (third-party code keeps its own).
function(tapwell_strict target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  if(WIN32)
    target_compile_definitions(${target} PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
                               _WIN32_WINNT=0x0A00 WINVER=0x0A00)
  endif()
endfunction()

set(TAPWELL_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)

# pugixml: Debian's library natively; for MinGW, compiled from Debian's source package
# that the set-up step unpacked into the build folder.
function(tapwell_find_pugixml)
  if(TARGET pugixml::pugixml)
    return()
  endif()
  if(WIN32)
    if(NOT EXISTS "${PUGIXML_SOURCE_DIR}/src/pugixml.cpp")
      message(FATAL_ERROR "PUGIXML_SOURCE_DIR must name pugixml's unpacked source (scripts/setup.sh fetches it)")
    endif()
    add_library(pugixml_static STATIC "${PUGIXML_SOURCE_DIR}/src/pugixml.cpp")
    target_include_directories(pugixml_static SYSTEM PUBLIC "${PUGIXML_SOURCE_DIR}/src")
    add_library(pugixml::pugixml ALIAS pugixml_static)
  else()
    find_package(pugixml REQUIRED)
  endif()
endfunction()
tapwell_find_pugixml()

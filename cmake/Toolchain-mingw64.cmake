# Cross-compiles the whole program for Windows x86-64 with MinGW-w64 (POSIX threads),
# and runs what the tests execute under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TAPWELL_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TAPWELL_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TAPWELL_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TAPWELL_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TAPWELL_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
# The program and the tests carry their C++ runtime inside: nothing to ship beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

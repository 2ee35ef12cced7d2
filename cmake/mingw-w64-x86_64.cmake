# Cross-building for 64-bit Windows with Debian's MinGW-w64 (POSIX threads), and running
# the built test programs through Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(DV_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${DV_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DV_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${DV_MINGW_TRIPLE}-windres)

# The MinGW tree, then the cross-built GoogleTest and the header-only nlohmann-json and xxHash
# (DV_WINDOWS_DEPS, laid out by scripts/test-windows), then Qt for the window (DV_WINDOWS_QT,
# built by scripts/qt-windows).
set(CMAKE_FIND_ROOT_PATH /usr/${DV_MINGW_TRIPLE} $ENV{DV_WINDOWS_DEPS} $ENV{DV_WINDOWS_QT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C++ runtime goes into each program, so Wine needs no MinGW DLLs on its path.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(DV_WINE NAMES wine wine64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${DV_WINE})

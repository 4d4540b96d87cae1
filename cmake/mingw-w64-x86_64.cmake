# Cross-building both programs for 64-bit Windows on Debian with mingw-w64
# (the posix thread model of g++-mingw-w64-x86-64, for std::thread and
# GoogleTest). Everything is linked statically, so an .exe needs only what
# every Windows has. Programs built for Windows run under wine here: the
# tests go through cmake/test/wine_run.sh, with a wine prefix inside the
# build folder, never the user's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No DLL of mingw's own (libstdc++, libgcc, winpthread, libssp) beside the
# .exe, and no time stamp in its headers, so that every build of one
# commit gives the same bytes.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")

# The prefix lives in the build folder; the first run makes it.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/test/wine_run.sh ${CMAKE_BINARY_DIR}/wine-prefix)

# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds the Windows parts that need no Qt (trmcom.dll and its case
# driver) with Debian's mingw-w64 (g++-mingw-w64-x86-64):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TELMUR_MINGW x86_64-w64-mingw32)
# The posix thread model carries std::this_thread, which DELAY sleeps with.
find_program(CMAKE_CXX_COMPILER NAMES ${TELMUR_MINGW}-g++-posix ${TELMUR_MINGW}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${TELMUR_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TELMUR_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

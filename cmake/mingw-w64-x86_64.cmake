# Cross build for 64-bit Windows with Debian's mingw-w64 (package g++-mingw-w64-x86-64-posix).
# The -posix compilers give std::thread and std::mutex their full C++ library, and ctest
# runs the test programs through Wine.
#
#   cmake -S . -B build-windows -G Ninja \
#       -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#       -DQUORLANE_WINDOWS_UI=OFF -DQUORLANE_BENCH=OFF
#
# The editor and its window tests need Qt for Windows, which scripts/build-windows-qt.sh
# builds into a cache folder: name it with -DQUORLANE_WINDOWS_QT=PREFIX (this machine's Qt
# gives the host tools: moc, rcc, uic).
#
# Without Qt every program links statically, so it runs under Wine without the compiler's
# DLLs. With Qt (or -DQUORLANE_STATIC_RUNTIME=OFF) the programs import the compiler's
# runtime (libgcc_s_seh-1, libstdc++-6, libwinpthread-1) as Qt's DLLs do, so that a
# process holds one C++ runtime.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUORLANE_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUORLANE_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUORLANE_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${QUORLANE_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QUORLANE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# try_compile projects see the choices too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUORLANE_WINDOWS_QT QUORLANE_STATIC_RUNTIME)
if(QUORLANE_WINDOWS_QT)
    list(PREPEND CMAKE_FIND_ROOT_PATH ${QUORLANE_WINDOWS_QT})
    list(PREPEND CMAKE_PREFIX_PATH ${QUORLANE_WINDOWS_QT})
    set(QT_HOST_PATH /usr CACHE PATH "The Qt whose tools build for Windows")
    set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "Its CMake packages")
    if(NOT DEFINED QUORLANE_STATIC_RUNTIME)
        set(QUORLANE_STATIC_RUNTIME OFF)
    endif()
endif()
if(NOT DEFINED QUORLANE_STATIC_RUNTIME OR QUORLANE_STATIC_RUNTIME)
    set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
endif()

find_program(QUORLANE_WINE NAMES wine wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(QUORLANE_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${QUORLANE_WINE})
endif()

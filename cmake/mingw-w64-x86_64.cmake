# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (posix thread model).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(HOROLUNE_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${HOROLUNE_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${HOROLUNE_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${HOROLUNE_MINGW_PREFIX}-windres)
set(CMAKE_ASM_NASM_COMPILER nasm)

# Libraries built for Windows (libjpeg-turbo by tools/build-libjpeg-windows.sh,
# zlib and libpng by tools/build-libpng-windows.sh)
# are found under the mingw sysroot and the project's own folder, never in the
# build machine's /usr.
set(CMAKE_FIND_ROOT_PATH /usr/${HOROLUNE_MINGW_PREFIX} ${CMAKE_CURRENT_LIST_DIR}/../build/win64-deps)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)

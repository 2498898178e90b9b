# Cross-compiling for 64-bit Windows with mingw-w64 from a Linux host:
#   cmake -S . -B build-windows -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(zeltrak_mingw_prefix x86_64-w64-mingw32)
# The POSIX thread model, where installed: std::thread and std::mutex need it with g++ 12.
find_program(CMAKE_C_COMPILER NAMES ${zeltrak_mingw_prefix}-gcc-posix ${zeltrak_mingw_prefix}-gcc
             REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${zeltrak_mingw_prefix}-g++-posix ${zeltrak_mingw_prefix}-g++
             REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${zeltrak_mingw_prefix}-windres)

# Libraries and headers from the target's root only; programs from the host; packages also from
# CMAKE_PREFIX_PATH as given.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${zeltrak_mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# The programs carry the C++ runtime and winpthreads inside, so they run without mingw's DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

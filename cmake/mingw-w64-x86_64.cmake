# Cross build for Windows x64 with Debian's MinGW-w64, the thread variant with
# std::thread and std::mutex (-posix). The result needs only system DLLs.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(HPF_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${HPF_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${HPF_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${HPF_MINGW_TRIPLE}-windres)

# Libraries and headers come from the MinGW tree and from any prefix given in
# CMAKE_FIND_ROOT_PATH (the static libraries that tools/build-windows.sh
# builds); programs, juceaide among them, from the build machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${HPF_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes and winpthreads are linked in, so that neither the
# plug-in (a MODULE library, as juce_add_plugin makes it) nor a tool needs
# libstdc++-6.dll, libgcc_s_seh-1.dll or libwinpthread-1.dll beside it.
set(hpf_static_runtime "-static -static-libgcc -static-libstdc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${hpf_static_runtime}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${hpf_static_runtime}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${hpf_static_runtime}")
# Release binaries without symbols: the DLL shrinks to under half.
set(CMAKE_MODULE_LINKER_FLAGS_RELEASE_INIT "-s")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")

# zlib as a static library too (libz-mingw-w64-dev ships both kinds).
set(ZLIB_USE_STATIC_LIBS ON)

# Debian's JUCE CMake package lives under the build machine's multiarch
# folder, which a Windows target does not search. Its juceaide is a Linux
# program that runs here, which is what a cross build needs.
if(NOT DEFINED JUCE_DIR)
    set(JUCE_DIR /usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 CACHE PATH "Debian's JUCE CMake package")
endif()

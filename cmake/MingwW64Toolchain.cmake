# Cross-builds the Windows x64 module on Debian with mingw-w64.
#
#   cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/MingwW64Toolchain.cmake
#
# The posix thread variant of the compilers is the one whose C++ runtime has std::thread
# and std::mutex, which JUCE uses.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(talvaneMingwTriplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${talvaneMingwTriplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${talvaneMingwTriplet}-g++-posix)
set(CMAKE_RC_COMPILER ${talvaneMingwTriplet}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${talvaneMingwTriplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# JUCE's CMake package is Debian's native one (its juceaide runs on the build machine), so
# packages are looked for outside the target root too.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
# Debian keeps it under the build machine's multiarch folder, which a search for the target
# does not look in.
if(NOT DEFINED JUCE_DIR)
    file(GLOB talvaneDebianJuceDirs LIST_DIRECTORIES true /usr/lib/*-linux-gnu/cmake/JUCE-*)
    if(talvaneDebianJuceDirs)
        list(GET talvaneDebianJuceDirs 0 talvaneDebianJuceDir)
        set(JUCE_DIR "${talvaneDebianJuceDir}" CACHE PATH "Debian's JUCE CMake package")
    endif()
endif()

# Cross-compiles for 32-bit x86 Windows with Debian's mingw-w64 toolchain,
# which sh tests/setup.sh installs.
# Flags exported for this machine's compiler, as dpkg-buildflags gives them,
# are none of this one's: -DCMAKE_CXX_FLAGS and -DCMAKE_EXE_LINKER_FLAGS give
# it some.
unset(ENV{CXXFLAGS})
unset(ENV{LDFLAGS})
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
# Named rather than looked for: where it is missing, configuring says which.
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++)
find_program(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

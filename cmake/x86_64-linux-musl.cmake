# Builds for x86-64 Linux against Debian's musl, with clang++,
# libc++'s headers and lld: the static program of the release for x86-64,
# whose start-up is a fraction of glibc's. GNU libstdc++'s headers are made
# for glibc; the program takes nothing from a C++ library but its headers.
# Flags exported for this machine's compiler are none of this one's.
unset(ENV{CXXFLAGS})
unset(ENV{LDFLAGS})
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_COMPILER_TARGET x86_64-linux-musl)
set(musl /usr/lib/x86_64-linux-musl)
# clang keeps libc++'s headers beside itself, as clang++ -stdlib=libc++ finds
# them; -nostdlibinc leaves out those and glibc's, so both are named here. It
# is for compiling alone, and said unused where clang links.
find_program(clang_path clang++ NO_CACHE)
if(clang_path)
    file(REAL_PATH ${clang_path} clang_path)
    cmake_path(GET clang_path PARENT_PATH clang_bin)
    set(libcxx_headers ${clang_bin}/../include/c++/v1)
    cmake_path(NORMAL_PATH libcxx_headers)
endif()
foreach(file IN ITEMS ${musl}/libc.a ${libcxx_headers}/__config)
    if(NOT EXISTS ${file})
        message(FATAL_ERROR "${file} not found: sh tests/setup.sh installs it")
    endif()
endforeach()
set(CMAKE_CXX_FLAGS_INIT "--start-no-unused-arguments -nostdlibinc --end-no-unused-arguments -isystem ${libcxx_headers} -isystem /usr/include/x86_64-linux-musl")
# musl's start files and C library come first; gcc's crtbegin and libgcc,
# which are for any C library, are found where clang finds them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -nostdlib++ -B${musl} -L${musl}")

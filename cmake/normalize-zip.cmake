# Run by cpack on the zip it has made. strip-nondeterminism, which debhelper
# runs on every Debian package, puts the entries in order of name and gives
# each the time SOURCE_DATE_EPOCH, mode 644 or 755 and owner 0, so that the
# zip does not depend on who packs it, under what umask, or in what order
# the file system lists the files. A zip it could not treat is removed.
find_program(STRIP_NONDETERMINISM strip-nondeterminism)
if(NOT STRIP_NONDETERMINISM)
    file(REMOVE ${CPACK_PACKAGE_FILES})
    message(FATAL_ERROR "strip-nondeterminism not found: install it to make the zip")
endif()
foreach(zip IN LISTS CPACK_PACKAGE_FILES)
    execute_process(COMMAND ${STRIP_NONDETERMINISM} --type zip --timestamp $ENV{SOURCE_DATE_EPOCH} ${zip}
        RESULT_VARIABLE failed)
    if(failed)
        file(REMOVE ${zip})
        message(FATAL_ERROR "strip-nondeterminism failed on ${zip}")
    endif()
endforeach()

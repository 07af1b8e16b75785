# Read by cpack before it packs the zip, and run with cmake -P, which prints
# it, for the release's tarballs: the time that every file they hold gets,
# so that the same sources give the same bytes, whenever, wherever and in
# whatever time zone they are packed. SOURCE_DATE_EPOCH, if set, is taken as
# it is; else the time of the last commit, in a git clone; else the date of
# the latest debian/changelog entry, which a tree with no history has too.
set(source_dir ${CMAKE_CURRENT_LIST_DIR}/..)
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    if(EXISTS ${source_dir}/.git)
        # Packed by another user than the clone's owner, git would refuse the
        # clone and the time would change; the build runs this tree's code
        # already, so trusting it to git adds nothing.
        execute_process(COMMAND git -c safe.directory=* -C ${source_dir} log -1 --format=%ct
            OUTPUT_VARIABLE time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
    if(NOT time)
        file(STRINGS ${source_dir}/debian/changelog trailer REGEX "^ -- " LIMIT_COUNT 1)
        string(REGEX REPLACE "^ -- .*>  " "" date "${trailer}")
        execute_process(COMMAND date -u -d "${date}" +%s
            OUTPUT_VARIABLE time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
    if(NOT time)
        message(FATAL_ERROR "No time for the packed files: set SOURCE_DATE_EPOCH")
    endif()
    set(ENV{SOURCE_DATE_EPOCH} ${time})
endif()
# A zip stores local time: UTC makes it the same in every time zone.
set(ENV{TZ} UTC0)
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo $ENV{SOURCE_DATE_EPOCH})
endif()

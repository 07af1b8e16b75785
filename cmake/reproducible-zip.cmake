# Read by cpack: every file in the zip gets the time of the last commit, so
# that the same sources give the same zip, whenever, wherever and in
# whatever time zone they are packed. SOURCE_DATE_EPOCH, if set, is taken as
# it is. The zip still records the ids of the user who packs it: CPack
# offers no way to set them.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(COMMAND git -C ${CMAKE_CURRENT_LIST_DIR}/.. log -1 --format=%ct
        OUTPUT_VARIABLE last_commit OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE git_failed ERROR_QUIET)
    if(git_failed)
        message(WARNING "Neither SOURCE_DATE_EPOCH nor a git history: the zip keeps the files' own times")
        return()
    endif()
    set(ENV{SOURCE_DATE_EPOCH} ${last_commit})
endif()
# A zip stores local time: UTC makes it the same in every time zone.
set(ENV{TZ} UTC0)

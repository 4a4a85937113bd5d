# Read by cpack before it builds a package: SOURCE_DATE_EPOCH, which cpack takes for the time
# stamp of every file in the package, becomes the time of the last commit unless it is set.
# Outside a git checkout it stays unset, and the package is dated by its build.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} AND CPACK_QUORVANE_GIT)
    execute_process(COMMAND "${CPACK_QUORVANE_GIT}" log -1 --format=%ct
        WORKING_DIRECTORY "${CPACK_QUORVANE_SOURCE_DIR}"
        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE result ERROR_QUIET)
    if(result EQUAL 0 AND epoch MATCHES "^[0-9]+$")
        set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
    endif()
endif()

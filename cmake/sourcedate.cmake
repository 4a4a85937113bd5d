# Read by cpack before it builds a package: SOURCE_DATE_EPOCH, which cpack takes for the time
# stamp of every file in the package, becomes the time the build was configured with (the last
# commit's, see packaging.cmake) unless it is set. Outside a git checkout it stays unset, and
# the package is dated by its build.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} AND CPACK_QUORVANE_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} "${CPACK_QUORVANE_SOURCE_DATE_EPOCH}")
endif()

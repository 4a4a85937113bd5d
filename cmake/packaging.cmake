# The Debian package, built by scripts/package (cpack -G DEB in a Release build).
set(QUORVANE_PACKAGE_CONTACT "The Quorvane developers <quorvane@example.org>"
    CACHE STRING "Maintainer named in the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VENDOR "the Quorvane developers")
set(CPACK_PACKAGE_CONTACT "${QUORVANE_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "workbench for lists of text items")
set(CPACK_PACKAGE_DESCRIPTION
    "One small window whose panels work on lists of text items: a sorted list with\n"
    "duplicate removal and a copy to the clipboard, saving lists to text files and\n"
    "loading them back, two lists kept in step as pairs, copying between two lists\n"
    "by drag and drop or by search, and saving everything the window shows to\n"
    "restore it later.")
string(CONCAT CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The folders cpack makes itself (usr/ and the like) as Debian wants them, whatever the umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window asks for Arial; Liberation Sans stands in for it with the same metrics.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-liberation2)
# Qt's Wayland platform, so that the program runs natively on a Wayland desktop (it falls back to
# X11 without it), and Qt's own translations for its dialogs and menus.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-translations-l10n")

# Reproducible builds and packages: every input that carries a time takes the time of the last
# commit (SOURCE_DATE_EPOCH, unless it is set already), not that of the checkout. Qt's resource
# compiler stores each built-in file's time, so the build's own commands run with it too, and
# cpack dates every file of the package with it (see sourcedate.cmake). Outside a git checkout
# nothing is set, and files keep their own times.
find_package(Git QUIET)
set(QUORVANE_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
if(QUORVANE_SOURCE_DATE_EPOCH STREQUAL "" AND GIT_EXECUTABLE)
    execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --format=%ct
        WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
        OUTPUT_VARIABLE QUORVANE_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE git_result ERROR_QUIET)
    if(NOT git_result EQUAL 0 OR NOT QUORVANE_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
        set(QUORVANE_SOURCE_DATE_EPOCH "")
    endif()
endif()
if(QUORVANE_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    # A new commit changes the command line, so the resources are compiled again.
    set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM
        "${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${QUORVANE_SOURCE_DATE_EPOCH}")
endif()
set(CPACK_QUORVANE_SOURCE_DATE_EPOCH "${QUORVANE_SOURCE_DATE_EPOCH}")
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/sourcedate.cmake")

include(CPack)

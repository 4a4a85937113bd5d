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

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window asks for Arial; Liberation Sans stands in for it with the same metrics.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-liberation2)
# Qt's Wayland platform, so that the program runs natively on a Wayland desktop (it falls back to
# X11 without it), and Qt's own translations for its dialogs and menus.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-translations-l10n")

# Reproducible packages: cpack dates every file of the package at the last commit (see
# sourcedate.cmake), so that two packages of the same commit are the same bytes.
find_package(Git QUIET)
set(CPACK_QUORVANE_GIT "${GIT_EXECUTABLE}")
set(CPACK_QUORVANE_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/sourcedate.cmake")

include(CPack)

# Installs the build into PREFIX and checks that the desktop files point at what is installed:
# the entry's Exec and Icon, the metainfo's id and launchable, the icon sizes, and the versions
# of the metainfo and the changelog against the project's version.
# Arguments: BUILD_DIR, PREFIX, APP_ID, VERSION, ICON_SIZES.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
    RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(failures "")
set(share "${PREFIX}/share")
set(desktop "${share}/applications/${APP_ID}.desktop")
set(metainfo "${share}/metainfo/${APP_ID}.metainfo.xml")
set(expected "${PREFIX}/bin/quorvane" "${desktop}" "${metainfo}"
    "${share}/icons/hicolor/scalable/apps/${APP_ID}.svg" "${share}/doc/quorvane/copyright"
    "${share}/doc/quorvane/changelog.gz" "${share}/man/man1/quorvane.1.gz")
foreach(file IN LISTS expected)
    if(NOT EXISTS "${file}")
        list(APPEND failures "missing ${file}")
    endif()
endforeach()

foreach(size IN LISTS ICON_SIZES)
    set(icon "${share}/icons/hicolor/${size}x${size}/apps/${APP_ID}.png")
    if(NOT EXISTS "${icon}")
        list(APPEND failures "missing ${icon}")
        continue()
    endif()
    # A PNG's width and height are the big-endian words at bytes 16 and 20.
    file(READ "${icon}" header LIMIT 24 HEX)
    string(SUBSTRING "${header}" 32 8 width)
    string(SUBSTRING "${header}" 40 8 height)
    math(EXPR width "0x${width}")
    math(EXPR height "0x${height}")
    if(NOT width EQUAL size OR NOT height EQUAL size)
        list(APPEND failures "${icon} is ${width}x${height}")
    endif()
endforeach()

if(EXISTS "${desktop}")
    file(STRINGS "${desktop}" exec REGEX "^Exec=")
    string(REGEX REPLACE "^Exec=([^ ]*).*" "\\1" exec "${exec}")
    if(NOT exec STREQUAL "quorvane")
        list(APPEND failures "desktop entry runs '${exec}'")
    endif()
    file(STRINGS "${desktop}" icon REGEX "^Icon=")
    if(NOT icon STREQUAL "Icon=${APP_ID}")
        list(APPEND failures "desktop entry has '${icon}'")
    endif()
endif()

if(EXISTS "${metainfo}")
    file(READ "${metainfo}" xml)
    if(NOT xml MATCHES "<id>${APP_ID}</id>")
        list(APPEND failures "metainfo id is not ${APP_ID}")
    endif()
    if(NOT xml MATCHES "<launchable type=\"desktop-id\">${APP_ID}\\.desktop</launchable>")
        list(APPEND failures "metainfo does not launch ${APP_ID}.desktop")
    endif()
    # Releases are listed newest first.
    string(REGEX MATCH "<release version=\"([^\"]*)\"" release "${xml}")
    if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
        list(APPEND failures "newest metainfo release is '${CMAKE_MATCH_1}', not ${VERSION}")
    endif()
endif()

file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/../debian/changelog" top LIMIT_COUNT 1)
if(NOT top MATCHES "^quorvane \\(([^)]*)\\) " OR NOT CMAKE_MATCH_1 STREQUAL VERSION)
    list(APPEND failures "newest changelog entry '${top}' is not for ${VERSION}")
endif()

if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "Install layout:\n  ${text}")
endif()
message(STATUS "Install layout in ${PREFIX} is complete")

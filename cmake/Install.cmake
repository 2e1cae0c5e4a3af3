# What `cmake --install` puts where: the program, and on freedesktop systems its desktop entry,
# AppStream metainfo and icons; the copyright notice everywhere.
include(GNUInstallDirs)

# The icon, drawn by our own small tool as an SVG and the PNG sizes icon themes look for.
set(CM_ICON_SIZES 16 24 32 48 64 128 256 512)
set(CM_ICON_OUT ${CMAKE_BINARY_DIR}/icons)
set(CM_ICON_FILES ${CM_ICON_OUT}/app.svg)
foreach(size IN LISTS CM_ICON_SIZES)
    list(APPEND CM_ICON_FILES ${CM_ICON_OUT}/app-${size}.png)
endforeach()
# Qt Svg writes the SVG; only this build tool uses it, the program does not.
find_package(Qt6 REQUIRED COMPONENTS Svg)
qt_add_executable(cm_icon_gen ${PROJECT_SOURCE_DIR}/dist/icon/app_icon.cpp)
target_link_libraries(cm_icon_gen PRIVATE Qt6::Gui Qt6::Svg)
set_target_properties(cm_icon_gen PROPERTIES WIN32_EXECUTABLE OFF MACOSX_BUNDLE OFF)
add_custom_command(
    OUTPUT ${CM_ICON_FILES}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:cm_icon_gen> ${CM_ICON_OUT} ${CM_ICON_SIZES}
    DEPENDS cm_icon_gen
    COMMENT "Drawing the application icon"
    VERBATIM)
add_custom_target(cm_app_icons ALL DEPENDS ${CM_ICON_FILES})
# The window carries the icon as well, for task bars and window lists that do not read the
# desktop entry. X11 takes it in one request, which a 256-pixel picture would overflow.
qt_add_resources(coppermark "cm_app_icon"
    PREFIX /icons
    BASE ${CM_ICON_OUT}
    FILES ${CM_ICON_OUT}/app-16.png ${CM_ICON_OUT}/app-32.png ${CM_ICON_OUT}/app-48.png
          ${CM_ICON_OUT}/app-64.png ${CM_ICON_OUT}/app-128.png)

# Wayland compositors find the desktop entry, and with it the icon, by this name.
target_compile_definitions(coppermark PRIVATE COPPERMARK_APP_ID="${COPPERMARK_APP_ID}")

# Everything of ours is linked in statically; Qt comes from the system, so no RPATH is needed.
set_target_properties(coppermark PROPERTIES INSTALL_RPATH "")
set_target_properties(coppermark-admin PROPERTIES INSTALL_RPATH "")
install(TARGETS coppermark coppermark-admin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The copyright notice carries the licence of LICENSE, in its own layout: every line indented
# by a blank, an empty line written as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE CM_LICENSE_TEXT)
string(REGEX REPLACE "^[^\n]*\n\nCopyright[^\n]*\n\n" "" CM_LICENSE_TEXT "${CM_LICENSE_TEXT}")
string(STRIP "${CM_LICENSE_TEXT}" CM_LICENSE_TEXT)
string(REPLACE "\n\n" "\n.\n" CM_LICENSE_TEXT "${CM_LICENSE_TEXT}")
string(REPLACE "\n" "\n " CM_LICENSE_TEXT " ${CM_LICENSE_TEXT}")
configure_file(${PROJECT_SOURCE_DIR}/dist/copyright.in ${CMAKE_BINARY_DIR}/dist/copyright @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dist/copyright
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/coppermark)

set(CM_HOMEPAGE "${CM_PHOTO_HOST}" CACHE STRING "Home page named by the package and the AppStream metainfo")
if(UNIX AND NOT APPLE)
    set(CM_SCREENSHOT_BASE "${CM_HOMEPAGE}/Coppermark/Screenshots" CACHE STRING
        "Web address where the pictures of docs/screenshots are published, for the AppStream metainfo")
    configure_file(${PROJECT_SOURCE_DIR}/dist/${COPPERMARK_APP_ID}.metainfo.xml.in
                   ${CMAKE_BINARY_DIR}/dist/${COPPERMARK_APP_ID}.metainfo.xml @ONLY)
    # Debian's own check asks for compressed manual pages and changelog, packed the same on every
    # build (no name, no time stamp).
    find_program(CM_GZIP gzip REQUIRED)
    add_custom_command(
        OUTPUT ${CMAKE_BINARY_DIR}/dist/coppermark.1.gz ${CMAKE_BINARY_DIR}/dist/coppermark-admin.1.gz
               ${CMAKE_BINARY_DIR}/dist/changelog.gz
        COMMAND ${CM_GZIP} -9nc ${PROJECT_SOURCE_DIR}/dist/coppermark.1 > ${CMAKE_BINARY_DIR}/dist/coppermark.1.gz
        COMMAND ${CM_GZIP} -9nc ${PROJECT_SOURCE_DIR}/dist/coppermark-admin.1 > ${CMAKE_BINARY_DIR}/dist/coppermark-admin.1.gz
        COMMAND ${CM_GZIP} -9nc ${PROJECT_SOURCE_DIR}/dist/changelog > ${CMAKE_BINARY_DIR}/dist/changelog.gz
        DEPENDS ${PROJECT_SOURCE_DIR}/dist/coppermark.1 ${PROJECT_SOURCE_DIR}/dist/coppermark-admin.1
                ${PROJECT_SOURCE_DIR}/dist/changelog
        COMMENT "Compressing the manual page and the changelog")
    add_custom_target(cm_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/dist/coppermark.1.gz
        ${CMAKE_BINARY_DIR}/dist/coppermark-admin.1.gz ${CMAKE_BINARY_DIR}/dist/changelog.gz)
    install(FILES ${CMAKE_BINARY_DIR}/dist/coppermark.1.gz ${CMAKE_BINARY_DIR}/dist/coppermark-admin.1.gz
            DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${CMAKE_BINARY_DIR}/dist/changelog.gz DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/coppermark)
    install(FILES ${PROJECT_SOURCE_DIR}/dist/lintian-overrides
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME coppermark)
    install(FILES ${PROJECT_SOURCE_DIR}/dist/${COPPERMARK_APP_ID}.desktop
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
    install(FILES ${CMAKE_BINARY_DIR}/dist/${COPPERMARK_APP_ID}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
    install(FILES ${CM_ICON_OUT}/app.svg
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps
            RENAME ${COPPERMARK_APP_ID}.svg)
    foreach(size IN LISTS CM_ICON_SIZES)
        install(FILES ${CM_ICON_OUT}/app-${size}.png
                DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps
                RENAME ${COPPERMARK_APP_ID}.png)
    endforeach()
endif()

# A Debian package of what `cmake --install` puts in place; scripts/package runs CPack with it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME coppermark)
set(CPACK_PACKAGE_VENDOR "Coppermark contributors")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reference and collection tracker for early copper cents")
# One string (separate ones would be joined by ";"), in lines that stay within 80 columns once
# CPack indents them by a blank.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Coppermark is a desktop reference and attribution aid for collectors of early\n"
    "copper cents dated 1793 to 1857. It shows photographs of each die variety of a\n"
    "date, narrows the varieties by DRN die measurements and by the date's filters,\n"
    "shows each variety's notes, and keeps the collector's grades in the cloud.\n"
    "A bundled demo catalogue runs offline. The coppermark-admin command lets the\n"
    "operator of the database publish a catalogue and register collectors.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Coppermark maintainers <${CM_SUPPORT_EMAIL}>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${CM_HOMEPAGE})
# The Qt libraries the program links come from dpkg-shlibdeps. The QML modules its pages import
# and the SQLite driver are loaded at run time, out of its sight, so they are named here
# (QtQuick.Window and the QtQml ones are imported by the others). scripts/package-check fails
# when the program loads a plugin from a package missing here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CM_RUNTIME_PACKAGES
    libqt6sql6-sqlite
    qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
    qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtquick-layouts
    qml6-module-qtquick-templates qml6-module-qtquick-controls
    # My Collection's export and import dialogs, whose file list is a folder list model.
    qml6-module-qtquick-dialogs qml6-module-qt-labs-folderlistmodel
    # Two outlined icons (the moon of the strip views, the circled one) are symbols of this font.
    fonts-dejavu-core)
list(JOIN CM_RUNTIME_PACKAGES ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# Without it the window still opens, through XWayland, on a Wayland desktop.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
include(CPack)

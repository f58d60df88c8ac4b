# `cpack -G DEB` in the build folder: a Debian package of what `cmake --install` lays down,
# under /usr. The shared libraries' packages are found by dpkg-shlibdeps; what the program needs
# but does not link is named here.
set(CPACK_PACKAGE_NAME veltrane)
set(CPACK_PACKAGE_VENDOR "The Veltrane developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for the custom officers of San11 (MakeData.s11)")
set(CPACK_PACKAGE_DESCRIPTION "Veltrane lists the 150 custom officers of San11's MakeData.s11,
shows and edits every attribute of one officer in a single form, shows the
portraits of the game's portrait archive and saves the file in place.")
set(CPACK_PACKAGE_HOMEPAGE_URL ${VELTRANE_COMMUNITY_URL})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Veltrane developers <dev@veltrane.example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The form is drawn in a Chinese font; without one every name shows as boxes. The window needs
# Qt's platform plugins (X11, Wayland), which libqt6gui6 only recommends: installed without
# recommends, the program would not start on a desktop.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei | fonts-noto-cjk, qt6-qpa-plugins")
# Menus, icon caches and the file type database refresh through those packages' own triggers;
# Qt's own buttons and dialogs read Chinese with its translations.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "desktop-file-utils, hicolor-icon-theme, shared-mime-info, qt6-translations-l10n")

include(CPack)

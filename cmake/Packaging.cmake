# Desktop integration and the Debian package.

if(TOKO_BUILD_GUI)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/linux/tokobalans.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/linux/tokobalans.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/linux/tokobalans-mime.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME tokobalans.xml)
endif()

set(CPACK_PACKAGE_NAME tokobalans)
set(CPACK_PACKAGE_VENDOR "ЗАО НВП «Велтан»")
set(CPACK_PACKAGE_CONTACT "support@veltan.example")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Power budget calculator for security and fire alarm power groups")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_HOMEPAGE_URL "https://veltan.example/")
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-wine, xdg-utils")
set(CPACK_STRIP_FILES ON)
include(CPack)

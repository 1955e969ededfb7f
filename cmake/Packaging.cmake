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
set(CPACK_PACKAGE_CONTACT "Veltan support <support@veltan.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Power budget calculator for security and fire alarm power groups")
set(CPACK_PACKAGE_DESCRIPTION "Sums the standby and alarm currents of the devices of one power group,
finds the minimum battery capacity and lists the backup power supplies
that can carry the group. Projects are saved as .cnfg files; the selection
and the results export to a spreadsheet. All texts of the program are Russian.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_HOMEPAGE_URL "https://veltan.example/")
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TOKO_BUILD_GUI)
    # Not linked, yet the window needs them: Qt's Russian texts of the standard buttons
    # ("Да", "Нет", "Отмена") and the Tahoma face its layout is measured in.
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-wine")
    # Web links open through xdg-open; the icon lives in the hicolor theme.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, hicolor-icon-theme")
endif()
set(CPACK_STRIP_FILES ON)
include(CPack)

# Installing into a scratch root checks the desktop integration in a few seconds; the package
# itself is checked by scripts/package --check.
if(TOKO_BUILD_TESTS AND TOKO_BUILD_GUI AND UNIX)
    add_test(NAME package_install
             COMMAND ${PROJECT_SOURCE_DIR}/tests/package/check-install.sh ${PROJECT_BINARY_DIR})
    set_tests_properties(package_install PROPERTIES LABELS package)
endif()

# Installation and the Debian package: the programs, their manual pages, the desktop
# integration, the package's documents.

# "cmake --install" and cpack install what is built and build nothing themselves: scripts/package
# builds the target package_files (the programs and the generated files) and no test.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)

set(TOKO_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/tokobalans)
set(TOKO_GENERATED ${PROJECT_BINARY_DIR}/generated)
find_program(TOKO_GZIP gzip REQUIRED)
find_program(TOKO_HELP2MAN help2man REQUIRED)

# The changelog is the one place of the release history: its top entry must be this version,
# and its date is the release date the AppStream metadata gives.
set(TOKO_CHANGELOG ${PROJECT_SOURCE_DIR}/resources/debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TOKO_CHANGELOG})
file(STRINGS ${TOKO_CHANGELOG} TOKO_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT TOKO_CHANGELOG_TOP MATCHES "^tokobalans \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "resources/debian/changelog: the top entry is not version ${PROJECT_VERSION}: ${TOKO_CHANGELOG_TOP}")
endif()
file(STRINGS ${TOKO_CHANGELOG} TOKO_CHANGELOG_SIGNATURE REGEX "^ -- " LIMIT_COUNT 1)
set(TOKO_MONTHS Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
if(NOT TOKO_CHANGELOG_SIGNATURE MATCHES ", ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    message(FATAL_ERROR "resources/debian/changelog: no date in the top entry's signature line")
endif()
list(FIND TOKO_MONTHS ${CMAKE_MATCH_2} month)
math(EXPR month "${month} + 1")
if(month LESS 10)
    set(month 0${month})
endif()
set(day ${CMAKE_MATCH_1})
if(day LESS 10)
    set(day 0${day})
endif()
set(TOKO_RELEASE_DATE ${CMAKE_MATCH_3}-${month}-${day})

# Debian wants documents compressed with gzip -9n: no name or time stamp in the file.
add_custom_command(
    OUTPUT ${TOKO_GENERATED}/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${TOKO_CHANGELOG} ${TOKO_GENERATED}/changelog
    COMMAND ${TOKO_GZIP} -9nf ${TOKO_GENERATED}/changelog
    DEPENDS ${TOKO_CHANGELOG}
    COMMENT "Compressing the changelog"
    VERBATIM)

# The manual pages are written by help2man from each program's --help and --version, so they
# say what the programs say; resources/man/<program>.h2m adds the name line and the see-also.
set(TOKO_MANPAGES)
function(toko_manpage program)
    set(page ${TOKO_GENERATED}/${program}.1)
    set(include ${PROJECT_SOURCE_DIR}/resources/man/${program}.h2m)
    add_custom_command(
        OUTPUT ${page}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${TOKO_GENERATED}
        COMMAND ${TOKO_HELP2MAN} --no-info --section=1 --locale=C.UTF-8 --include=${include}
                --output=${page} $<TARGET_FILE:${program}>
        COMMAND ${TOKO_GZIP} -9nf ${page}
        DEPENDS ${program} ${include}
        COMMENT "Writing the manual page of ${program}"
        VERBATIM)
    set(TOKO_MANPAGES ${TOKO_MANPAGES} ${page}.gz PARENT_SCOPE)
    install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
toko_manpage(tokobalans-cli)
if(TOKO_BUILD_GUI)
    toko_manpage(tokobalans)
endif()

add_custom_target(package_files ALL DEPENDS ${TOKO_GENERATED}/changelog.gz ${TOKO_MANPAGES})
add_dependencies(package_files programs)

install(FILES ${TOKO_GENERATED}/changelog.gz ${PROJECT_SOURCE_DIR}/resources/debian/copyright
        DESTINATION ${TOKO_DOC_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/resources/linux/tokobalans-cli.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME tokobalans-cli)

if(TOKO_BUILD_GUI)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/linux/tokobalans.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/linux/tokobalans.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    foreach(size IN ITEMS 16 22 24 32 48 64 128 256)
        install(FILES ${PROJECT_SOURCE_DIR}/resources/linux/icons/tokobalans-${size}.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
                RENAME tokobalans.png)
    endforeach()
    install(FILES ${PROJECT_SOURCE_DIR}/resources/linux/tokobalans-mime.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME tokobalans.xml)
    configure_file(${PROJECT_SOURCE_DIR}/resources/linux/tokobalans.metainfo.xml.in
                   ${TOKO_GENERATED}/example.veltan.tokobalans.metainfo.xml @ONLY)
    install(FILES ${TOKO_GENERATED}/example.veltan.tokobalans.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

set(CPACK_PACKAGE_NAME tokobalans)
set(CPACK_PACKAGE_VENDOR "ЗАО НВП «Велтан»")
set(CPACK_PACKAGE_CONTACT "Veltan support <support@veltan.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "power budget calculator for security and fire alarm power groups")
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
# Files root-owned and world-readable, directories 755, whatever the umask of the build.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
if(TOKO_BUILD_GUI)
    # Not linked, yet the window needs them: Qt's Russian texts of the standard buttons
    # ("Да", "Нет", "Отмена") and the Tahoma face its layout is measured in.
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-wine, fonts-dejavu-core")
    # Web links open through xdg-open; the icon lives in the hicolor theme; titles and device
    # names in Chinese, Japanese or Korean find their characters in the CJK fonts.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, hicolor-icon-theme, fonts-noto-cjk")
endif()
set(CPACK_STRIP_FILES ON)
include(CPack)

# Installing into a scratch root checks the desktop integration and the documents in a few
# seconds; the package itself is checked by scripts/package --check.
if(TOKO_BUILD_TESTS AND TOKO_BUILD_GUI AND UNIX)
    add_test(NAME package_install
             COMMAND ${PROJECT_SOURCE_DIR}/tests/package/check-install.sh ${PROJECT_BINARY_DIR})
    set_tests_properties(package_install PROPERTIES LABELS package)
endif()
if(TOKO_BUILD_TESTS AND UNIX)
    add_test(NAME bash_completion
             COMMAND ${PROJECT_SOURCE_DIR}/tests/package/check-completion.sh
                     ${PROJECT_SOURCE_DIR}/resources/linux/tokobalans-cli.bash $<TARGET_FILE:tokobalans-cli>)
    set_tests_properties(bash_completion PROPERTIES LABELS package)
endif()

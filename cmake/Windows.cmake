# Windows (scripts/windows builds it with MinGW-w64 and a static Qt): the private modules linked
# into the programs, the window program without a console, the icon, the manifest and the
# version in both executables.

# The modules' objects, which bring what they link along; the programs export the modules' entry
# functions (common/PrivateModuleWindows.cpp).
target_link_libraries(tokobalans-cli PRIVATE tokobalans-io tokobalans-note)
if(TARGET tokobalans)
    target_link_libraries(tokobalans PRIVATE tokobalans-io)
    set_target_properties(tokobalans PROPERTIES WIN32_EXECUTABLE ON)
endif()
# The screenshot tool and the session's tests export the report through the io module too.
foreach(program IN ITEMS toko_screenshot session_tests)
    if(TARGET ${program})
        target_link_libraries(${program} PRIVATE tokobalans-io)
    endif()
endforeach()

set(TOKO_WINDOWS_RESOURCES ${PROJECT_SOURCE_DIR}/resources/windows)
configure_file(${TOKO_WINDOWS_RESOURCES}/tokobalans.rc.in ${PROJECT_BINARY_DIR}/tokobalans.rc @ONLY)
foreach(program IN ITEMS tokobalans tokobalans-cli)
    if(TARGET ${program})
        target_sources(${program} PRIVATE ${PROJECT_BINARY_DIR}/tokobalans.rc)
        set_property(SOURCE ${PROJECT_BINARY_DIR}/tokobalans.rc TARGET_DIRECTORY ${program} APPEND PROPERTY
            OBJECT_DEPENDS ${TOKO_WINDOWS_RESOURCES}/tokobalans.ico ${TOKO_WINDOWS_RESOURCES}/tokobalans.manifest)
    endif()
endforeach()

# The installer's script takes the version from here (scripts/windows reads it).
file(WRITE ${PROJECT_BINARY_DIR}/version.txt "${PROJECT_VERSION}\n")

# Qt is static: a program links the plugins it uses. The window takes Qt's defaults (the Windows
# platform, the styles); the command line draws the note's pages on the minimal platform
# (platform/CommandLine.h), and so do the tests, which need no other.
foreach(program IN ITEMS tokobalans-cli note_tests cli_note_tests)
    if(TARGET ${program})
        qt_import_plugins(${program} INCLUDE_BY_TYPE platforms Qt6::QMinimalIntegrationPlugin)
    endif()
endforeach()

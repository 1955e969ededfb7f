# Debian's hardening flags, as dpkg-buildflags gives them with every feature on: stack
# protector, fortified functions, format checks, relro with immediate binding, and PIE.
# scripts/build, scripts/run and scripts/package turn it on for build/, which the package
# is made from; the sanitizer and fuzzer builds leave it off.
option(TOKO_DEBIAN_HARDENING "Compile and link with Debian's hardening flags (dpkg-buildflags)" OFF)
if(NOT TOKO_DEBIAN_HARDENING)
    return()
endif()

find_program(TOKO_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    # Fortified functions need an optimised build; glibc warns about each file otherwise.
    message(FATAL_ERROR "TOKO_DEBIAN_HARDENING needs an optimised build type, not Debug")
endif()

function(toko_debian_flags kind out)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${TOKO_DPKG_BUILDFLAGS} --get ${kind}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    # Optimisation, debug information and source paths follow the build type, not the package.
    list(FILTER flags EXCLUDE REGEX "^(-O.*|-g.*|-ffile-prefix-map=.*)$")
    set(${out} ${flags} PARENT_SCOPE)
endfunction()

toko_debian_flags(CPPFLAGS TOKO_HARDENING_CPPFLAGS)
toko_debian_flags(CXXFLAGS TOKO_HARDENING_CXXFLAGS)
toko_debian_flags(LDFLAGS TOKO_HARDENING_LDFLAGS)
add_compile_options(${TOKO_HARDENING_CPPFLAGS} ${TOKO_HARDENING_CXXFLAGS})
add_link_options(${TOKO_HARDENING_LDFLAGS})

include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
string(JOIN " " TOKO_HARDENING_SHOWN ${TOKO_HARDENING_CPPFLAGS} ${TOKO_HARDENING_CXXFLAGS} ${TOKO_HARDENING_LDFLAGS})
message(STATUS "Debian hardening: ${TOKO_HARDENING_SHOWN} and PIE")

# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# Debian packages, made by CPack's DEB generator from an install for /usr
# (configure with -DCMAKE_INSTALL_PREFIX=/usr, so that the libraries go to
# lib/<multiarch>): libcompat-modf1, the shared library, and
# libcompat-modf-dev, the header, both libraries, the CMake package, the
# pkg-config files and the man page. For the host, or through a toolchain
# file for its triplet's Debian architecture, which dpkg-architecture names.
#   cmake -S . -B build/deb -DCMAKE_INSTALL_PREFIX=/usr -DCOMPAT_MODF_BUILD_TESTS=OFF -DCOMPAT_MODF_BUILD_EXAMPLES=OFF
#   cmake --build build/deb && (cd build/deb && cpack -G DEB)
find_program(COMPAT_MODF_DPKG_ARCHITECTURE dpkg-architecture)
if(NOT COMPAT_MODF_DPKG_ARCHITECTURE)
    message(STATUS "Debian packages left out: no dpkg-architecture (Debian: apt-get install dpkg-dev)")
    return()
endif()
if(COMPAT_MODF_TRIPLET)
    set(target_of_packages -t ${COMPAT_MODF_TRIPLET})
endif()
execute_process(COMMAND ${COMPAT_MODF_DPKG_ARCHITECTURE} ${target_of_packages} -qDEB_HOST_ARCH
    OUTPUT_VARIABLE debian_architecture OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
if(failed OR NOT debian_architecture)
    message(STATUS "Debian packages left out: dpkg-architecture knows no Debian architecture for this target")
    return()
endif()

set(COMPAT_MODF_MAINTAINER "compat_modf maintainers <maintainers@users.noreply.c-seed-43d1ece2.example>")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME compat-modf)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${COMPAT_MODF_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "IEEE 754 binary64 modf, bit-exact in every rounding mode")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime development)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${debian_architecture})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${COMPAT_MODF_MAINTAINER}")

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libcompat-modf${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# It needs no library, so it depends on none; its shlibs file names it for
# the programs linked with it, and dpkg's trigger runs ldconfig.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/cmake/debian/triggers)
set(about "compat_modf is a C run-time library's modf for IEEE 754 binary64: it
splits a double into its integral part, stored through a pointer, and its
fractional part, returned, bit-exact for every argument in every rounding
mode, raising only the floating-point flags it must. Its machine code is
proved for all 2^64 arguments.")
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "${about}

This package holds the shared library.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libcompat-modf-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
    "libcompat-modf${PROJECT_VERSION_MAJOR} (= ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "${about}

This package holds the header, the static library, the link to the shared
one, the CMake package, the pkg-config files and the manual page.")

# Each package's copyright and Debian changelog, which only the packages install.
# The copyright carries the LLVM exception as LICENSE words it, for Debian's
# common licences have the Apache License alone.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
string(FIND "${license}" "---- LLVM Exceptions" exception_start)
string(SUBSTRING "${license}" ${exception_start} -1 llvm_exception)
string(STRIP "${llvm_exception}" llvm_exception)
string(REGEX REPLACE "\n\n" "\n.\n" llvm_exception "${llvm_exception}")
string(REPLACE "\n" "\n " llvm_exception " ${llvm_exception}")
configure_file(cmake/debian/copyright.in ${PROJECT_BINARY_DIR}/debian/copyright @ONLY)
configure_file(cmake/debian/changelog.in ${PROJECT_BINARY_DIR}/debian/changelog.Debian @ONLY)
find_program(COMPAT_MODF_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz
    COMMAND ${COMPAT_MODF_GZIP} -9nkf ${PROJECT_BINARY_DIR}/debian/changelog.Debian
    DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.Debian VERBATIM)
add_custom_target(compat_modf_debian_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz)
foreach(component runtime development)
    string(TOUPPER ${component} upper)
    install(FILES ${PROJECT_BINARY_DIR}/debian/copyright ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_DEBIAN_${upper}_PACKAGE_NAME}
        COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()
include(CPack)

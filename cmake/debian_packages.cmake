# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# Debian packages, made by CPack's DEB generator from an install for /usr
# (configure with -DCMAKE_INSTALL_PREFIX=/usr, so that the libraries go to
# lib/<multiarch>): libcompat-modf1, the shared library, and
# libcompat-modf-dev, the header, both libraries, the CMake package, the
# pkg-config files and the man page. For the host, or through a toolchain
# file for its triplet's Debian architecture, which dpkg-architecture names.
# Both are Multi-Arch: same, so one architecture's install beside another's.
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
execute_process(COMMAND ${COMPAT_MODF_DPKG_ARCHITECTURE} ${target_of_packages} -qDEB_HOST_MULTIARCH
    OUTPUT_VARIABLE multiarch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(failed OR NOT debian_architecture)
    message(STATUS "Debian packages left out: dpkg-architecture knows no Debian architecture for this target")
    return()
endif()
# Every architecture's packages hold the same paths but for lib/<multiarch>,
# which Multi-Arch: same needs.
if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr" OR NOT CMAKE_INSTALL_LIBDIR STREQUAL "lib/${multiarch}")
    message(STATUS "Debian packages left out: they are built for /usr and lib/${multiarch}, "
        "not ${CMAKE_INSTALL_PREFIX} and ${CMAKE_INSTALL_LIBDIR} (configure with -DCMAKE_INSTALL_PREFIX=/usr)")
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
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${debian_architecture})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${COMPAT_MODF_MAINTAINER}")
# Each package's control files are cmake/debian/<package>.<file>, as
# debhelper names them: CPack takes them as written, shlibs and symbols
# included, so it writes no ldconfig call of its own (the trigger runs it).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/debian/cpack_project_config.cmake)
set(debian_version ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})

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
# The packages' files are dated as the changelog's last entry (see the CPack
# project configuration).
execute_process(COMMAND dpkg-parsechangelog -l ${PROJECT_BINARY_DIR}/debian/changelog.Debian -STimestamp
    OUTPUT_VARIABLE CPACK_COMPAT_MODF_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "dpkg-parsechangelog cannot read ${PROJECT_BINARY_DIR}/debian/changelog.Debian")
endif()
find_program(COMPAT_MODF_GZIP gzip REQUIRED)

set(about "compat_modf is a C run-time library's modf for IEEE 754 binary64: it
splits a double into its integral part, stored through a pointer, and its
fractional part, returned, bit-exact for every argument in every rounding
mode, raising only the floating-point flags it must. Its machine code is
proved for all 2^64 arguments.")

# The package of an install component: the component's files, and those of
# <component>_debian, which only the package installs, after them: the
# copyright, the Debian and upstream changelogs and the lintian overrides.
#   compat_modf_debian_package(<component> <package> SECTION <section>
#       MULTI_ARCH <same|foreign|allowed> [ARCHITECTURE all] [DEPENDS <depends>]
#       [RECOMMENDS <recommends>] HOLDS <text>)
function(compat_modf_debian_package component package)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "SECTION;MULTI_ARCH;ARCHITECTURE;DEPENDS;RECOMMENDS;HOLDS" "")
    string(TOUPPER ${component} upper)
    set(extra ${component}_debian)
    set(CPACK_COMPONENT_${upper}_GROUP ${component} PARENT_SCOPE)
    set(CPACK_COMPONENT_${upper}_DEBIAN_GROUP ${component} PARENT_SCOPE)
    set(CPACK_COMPONENTS_ALL ${CPACK_COMPONENTS_ALL} ${component} ${extra} PARENT_SCOPE)
    set(CPACK_DEBIAN_${upper}_PACKAGE_NAME ${package} PARENT_SCOPE)
    set(CPACK_DEBIAN_${upper}_PACKAGE_SECTION ${arg_SECTION} PARENT_SCOPE)
    # CPack writes no Multi-Arch field, but writes the Source field as given.
    set(CPACK_DEBIAN_${upper}_PACKAGE_SOURCE "${CPACK_PACKAGE_NAME}\nMulti-Arch: ${arg_MULTI_ARCH}" PARENT_SCOPE)
    set(CPACK_DEBIAN_${upper}_PACKAGE_DEPENDS "${arg_DEPENDS}" PARENT_SCOPE)
    set(CPACK_DEBIAN_${upper}_PACKAGE_RECOMMENDS "${arg_RECOMMENDS}" PARENT_SCOPE)
    if(arg_ARCHITECTURE)
        set(CPACK_DEBIAN_${upper}_PACKAGE_ARCHITECTURE ${arg_ARCHITECTURE} PARENT_SCOPE)
    endif()
    set(CPACK_DEBIAN_${upper}_DESCRIPTION "${about}\n\nThis package holds ${arg_HOLDS}." PARENT_SCOPE)
    set(control)
    foreach(file shlibs symbols triggers)
        if(EXISTS ${PROJECT_SOURCE_DIR}/cmake/debian/${package}.${file})
            # Mode 644 whatever the source tree's: dpkg wants no group-writable control file.
            file(COPY cmake/debian/${package}.${file} DESTINATION ${PROJECT_BINARY_DIR}/debian/${package}
                FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
            file(RENAME ${PROJECT_BINARY_DIR}/debian/${package}/${package}.${file}
                ${PROJECT_BINARY_DIR}/debian/${package}/${file})
            list(APPEND control ${PROJECT_BINARY_DIR}/debian/${package}/${file})
        endif()
    endforeach()
    set(CPACK_DEBIAN_${upper}_PACKAGE_CONTROL_EXTRA "${control}" PARENT_SCOPE)

    set(doc ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package})
    install(FILES ${PROJECT_BINARY_DIR}/debian/copyright DESTINATION ${doc} COMPONENT ${extra} EXCLUDE_FROM_ALL)
    compat_modf_debian_gzip(${extra} ${PROJECT_BINARY_DIR}/debian/changelog.Debian ${doc}/changelog.Debian.gz)
    compat_modf_debian_gzip(${extra} ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${doc}/changelog.gz)
    if(EXISTS ${PROJECT_SOURCE_DIR}/cmake/debian/${package}.lintian-overrides)
        install(FILES cmake/debian/${package}.lintian-overrides RENAME ${package}
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides COMPONENT ${extra} EXCLUDE_FROM_ALL)
    endif()
endfunction()

# Installs FILE compressed as DESTINATION (relative to the prefix) in COMPONENT,
# at install time, so that only the package step makes it.
function(compat_modf_debian_gzip component file destination)
    install(CODE "set(gzipped \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}\")
        get_filename_component(directory \"\${gzipped}\" DIRECTORY)
        file(MAKE_DIRECTORY \"\${directory}\")
        execute_process(COMMAND ${COMPAT_MODF_GZIP} -9nc \"${file}\" OUTPUT_FILE \"\${gzipped}\" RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR \"gzip failed on ${file}\")
        endif()"
        COMPONENT ${component} EXCLUDE_FROM_ALL)
endfunction()

# Removes the debugging information and the .comment section (the compiler's
# name and version) from the installed FILE of COMPONENT, as Debian's dh_strip
# does: the build's paths and compiler leave no trace in the package.
function(compat_modf_debian_strip component file)
    install(CODE "execute_process(COMMAND ${CMAKE_OBJCOPY} --strip-debug --remove-section=.comment
            --enable-deterministic-archives
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${file}\" RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR \"${CMAKE_OBJCOPY} cannot strip ${file}\")
        endif()"
        COMPONENT ${component} EXCLUDE_FROM_ALL)
endfunction()

compat_modf_debian_package(runtime libcompat-modf${PROJECT_VERSION_MAJOR} SECTION libs MULTI_ARCH same
    HOLDS "the shared library")
compat_modf_debian_strip(runtime_debian ${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:compat_modf_shared>)

compat_modf_debian_package(development libcompat-modf-dev SECTION libdevel MULTI_ARCH same
    DEPENDS "libcompat-modf${PROJECT_VERSION_MAJOR} (= ${debian_version})"
    HOLDS "the header, the static library, the link to the shared
one, the CMake package, the pkg-config files and the manual page")
compat_modf_debian_strip(development_debian ${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:compat_modf_static>)
# The prover runs on any architecture, on the archives of every one it has a model of.
compat_modf_debian_package(prover compat-modf-prover SECTION devel MULTI_ARCH foreign ARCHITECTURE all
    DEPENDS "python3, python3-z3, python3-capstone, python3-pyelftools" RECOMMENDS "cvc5"
    HOLDS "the command compat-modf-prove, which proves the machine
code of modf in an archive, an object or a shared library that any compiler
made, for all 2^64 arguments and every rounding mode")

# The packages' pkg-config files name /usr, where they are installed, instead
# of the plain install's, which find their prefix from where they lie: so
# pkg-config leaves out the system's directories (-I/usr/include,
# -L/usr/lib/<multiarch>).
set(pc_prefix ${CMAKE_INSTALL_PREFIX})
foreach(module compat_modf compat_modf-static)
    configure_file(cmake/${module}.pc.in ${PROJECT_BINARY_DIR}/debian/pkgconfig/${module}.pc @ONLY)
    install(CODE "file(REMOVE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig/${module}.pc\")"
        COMPONENT development_debian EXCLUDE_FROM_ALL)
endforeach()
install(FILES ${PROJECT_BINARY_DIR}/debian/pkgconfig/compat_modf.pc ${PROJECT_BINARY_DIR}/debian/pkgconfig/compat_modf-static.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development_debian EXCLUDE_FROM_ALL)
include(CPack)

# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# On Debian, a build for /usr puts its libraries in lib/<multiarch>, as the
# distribution's packages do. GNUInstallDirs does so for a native build only:
# a cross build through a toolchain file of the project's gets the multiarch
# directory of its triplet from dpkg-architecture too, unless
# CMAKE_INSTALL_LIBDIR is given.
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_NAME STREQUAL "Linux" AND COMPAT_MODF_TRIPLET
        AND CMAKE_INSTALL_PREFIX MATCHES "^/usr/?$" AND NOT DEFINED CACHE{CMAKE_INSTALL_LIBDIR}
        AND EXISTS /etc/debian_version)
    find_program(COMPAT_MODF_DPKG_ARCHITECTURE dpkg-architecture)
    if(COMPAT_MODF_DPKG_ARCHITECTURE)
        execute_process(COMMAND ${COMPAT_MODF_DPKG_ARCHITECTURE} -t ${COMPAT_MODF_TRIPLET} -qDEB_HOST_MULTIARCH
            OUTPUT_VARIABLE multiarch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
        if(NOT failed AND multiarch)
            set(CMAKE_INSTALL_LIBDIR lib/${multiarch} CACHE PATH "Object code libraries (lib)")
        endif()
    endif()
endif()

# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# Read by cpack as it makes the Debian packages.
# Every file and archive member is dated the Debian changelog's date, as
# dpkg-buildpackage does, unless SOURCE_DATE_EPOCH gives another: two builds
# from one source make the same bytes.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ENV{SOURCE_DATE_EPOCH} ${CPACK_COMPAT_MODF_SOURCE_DATE_EPOCH})
endif()
# The shared library's package needs nothing, by design: CPackDeb's note that
# it has no dependencies is no news, and its warnings still show.
set(CMAKE_MESSAGE_LOG_LEVEL NOTICE)

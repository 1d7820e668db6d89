# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# Whether the processor has binary64 arithmetic, as the library itself
# decides it (src/processor_abi.h), asked of the C++ compiler that builds the
# library: without it, the contract raises no flag and returns a NaN's quiet
# form, and a test program built with -DCOMPAT_MODF_WITHOUT_BINARY64_ARITHMETIC
# expects that. Sets COMPAT_MODF_WITHOUT_BINARY64_ARITHMETIC. The answer is
# cached under the header's contents, and a change to the header configures
# again: the tests never expect what an earlier header said.
include(CheckCXXSourceCompiles)
set(binary64_header ${CMAKE_CURRENT_LIST_DIR}/../src/processor_abi.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${binary64_header})
file(MD5 ${binary64_header} binary64_header_hash)
set(CMAKE_REQUIRED_INCLUDES ${CMAKE_CURRENT_LIST_DIR}/../src)
set(CMAKE_REQUIRED_FLAGS -std=c++20)
# The answer is said once, by the suite, in words: a "Failed" test here is
# no error, only a processor with binary64 arithmetic.
set(CMAKE_REQUIRED_QUIET ON)
check_cxx_source_compiles("#include \"processor_abi.h\"
static_assert(!compat_modf::binary64_in_hardware);
int main() { return 0; }" COMPAT_MODF_WITHOUT_BINARY64_ARITHMETIC_${binary64_header_hash})
set(COMPAT_MODF_WITHOUT_BINARY64_ARITHMETIC ${COMPAT_MODF_WITHOUT_BINARY64_ARITHMETIC_${binary64_header_hash}})
unset(CMAKE_REQUIRED_INCLUDES)
unset(CMAKE_REQUIRED_FLAGS)
unset(CMAKE_REQUIRED_QUIET)

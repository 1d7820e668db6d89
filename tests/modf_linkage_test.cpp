// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// The tests must exercise this library's modf. The same name is also defined
// by the host C library and by sanitizer run-times, which intercept it; a
// call that reached either would test the wrong code.
#include "modf_test_support.h"

#include <dlfcn.h>

namespace modf_test {
namespace {

void a_function_of_this_program() {}

TEST(modf_linkage, calls_reach_this_library)
{
    Dl_info reached{};
    Dl_info program{};
    ASSERT_NE(dladdr(reinterpret_cast<void *>(modf_under_test), &reached), 0);
    ASSERT_NE(dladdr(reinterpret_cast<void *>(&a_function_of_this_program), &program), 0);

    const std::string object = reached.dli_fname;
    const bool linked_into_program = reached.dli_fbase == program.dli_fbase;
    const bool shared_library = object.find("libcompat_modf.so") != std::string::npos;
    EXPECT_TRUE(linked_into_program || shared_library) << "modf is reached in " << object;
}

}  // namespace
}  // namespace modf_test

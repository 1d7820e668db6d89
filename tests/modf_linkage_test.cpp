// The tests must exercise this library's modf, not the host C library's one
// that the same name would also reach.
#include "modf_test_support.h"

#include <dlfcn.h>

namespace modf_test {
namespace {

TEST(modf_linkage, calls_resolve_to_this_library_not_the_host_c_library)
{
    void *host_math = dlopen("libm.so.6", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(host_math, nullptr) << dlerror();
    void *host_modf = dlsym(host_math, "modf");
    ASSERT_NE(host_modf, nullptr) << dlerror();

    EXPECT_NE(reinterpret_cast<void *>(modf_under_test), host_modf);
    dlclose(host_math);
}

}  // namespace
}  // namespace modf_test

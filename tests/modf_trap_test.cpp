// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// Floating-point traps: with the invalid-operation trap enabled, a signaling
// NaN argument is stored through the pointer before the trap fires; with every
// trap enabled, no other argument traps inside modf, and the traps stay enabled.
#include "modf_test_support.h"
#include "trap_enables.h"

#include <csetjmp>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace modf_test {
namespace {

sigjmp_buf trap_return;

extern "C" void return_from_trap(int) { siglongjmp(trap_return, 1); }

// Runs operation with the given traps enabled; true if a trap fired.
template <typename Operation>
bool traps(int exceptions, Operation operation)
{
    struct sigaction action {};
    struct sigaction previous {};
    action.sa_handler = return_from_trap;
    sigemptyset(&action.sa_mask);
    sigaction(SIGFPE, &action, &previous);

    volatile bool trapped = false;
    std::feclearexcept(FE_ALL_EXCEPT);
    if (sigsetjmp(trap_return, 1) == 0) {
        if (enable_traps(exceptions)) operation();
    } else {
        trapped = true;
    }
    disable_traps();
    std::feclearexcept(FE_ALL_EXCEPT);
    sigaction(SIGFPE, &previous, nullptr);
    return trapped;
}

extern "C" void end_trapped_child(int) { _exit(0); }

// Why an invalid operation of the test's own, with its trap enabled, shows
// that traps cannot be checked here, or nullptr if it traps. Tried in a child
// process: an emulator may end the process at a floating-point trap rather
// than deliver SIGFPE (qemu-sparc64 does).
const char *why_traps_cannot_be_checked()
{
    constexpr int no_trap = 42;  // the child's status when the operation ran on untrapped
    static const char *const why = []() -> const char * {
        const pid_t child = fork();
        if (child == 0) {
            std::signal(SIGFPE, end_trapped_child);
            if (enable_traps(FE_INVALID)) {
                volatile double zero = 0.0;
                volatile double quotient = zero / zero;
                (void)quotient;
            }
            _exit(no_trap);
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child) return "no child process to try a trap in";
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return nullptr;
        if (WIFEXITED(status) && WEXITSTATUS(status) == no_trap)  // AArch64, 32-bit Arm, RISC-V
            return "this processor does not deliver floating-point traps: it only raises flags";
        return "this processor's emulator ends the process at a floating-point trap instead of delivering SIGFPE";
    }();
    return why;
}

#define SKIP_WITHOUT_TRAPS()                                                          \
    do {                                                                              \
        if (const char *why = why_traps_cannot_be_checked()) SKIP_WHERE_DECLARED("traps", why); \
    } while (0)

const std::uint64_t signaling_nan = native_pattern(0x7ff4000000000001);
constexpr std::uint64_t untouched = 0x4045000000000000;  // 42.0

// Live in memory that the trap handler's jump cannot roll back.
double integral_part;
std::uint64_t stored[64];

TEST(modf_trap, argument_is_stored_before_the_invalid_trap_fires)
{
    SKIP_WITHOUT_TRAPS();
    integral_part = double_of(untouched);
    const bool trapped = traps(FE_INVALID, [] { call_with_pattern(modf_under_test, signaling_nan, &integral_part); });

    EXPECT_TRUE(trapped) << "modf did not raise invalid for a signaling NaN";
    EXPECT_EQ(hex(pattern_of(integral_part)), hex(signaling_nan));
}

// Finite, infinite and quiet-NaN arguments, subnormals included, raise
// nothing, so with every trap enabled none of them traps. The results are
// not read while the traps are enabled: where a double is returned on the x87
// stack, the caller's own store of a subnormal result would trap.
TEST(modf_trap, nothing_but_a_signaling_nan_traps_with_every_trap_enabled)
{
    SKIP_WITHOUT_TRAPS();
    const std::vector<std::uint64_t> arguments = arguments_that_raise_nothing();
    ASSERT_LE(arguments.size(), std::size(stored));
    static std::size_t completed;
    static std::uint64_t control_before, control_after;  // the trap enables among them
    completed = 0;
    const bool trapped = traps(FE_ALL_EXCEPT, [&] {
        control_before = floating_point_control();
        for (const std::uint64_t argument : arguments) {
            double integral;
            (void)call_with_pattern(modf_under_test, argument, &integral);
            std::memcpy(&stored[completed++], &integral, sizeof integral);
        }
        control_after = floating_point_control();
    });
    ASSERT_FALSE(trapped) << "trapped on " << hex(arguments[completed]);
    EXPECT_EQ(hex(control_after), hex(control_before)) << "modf changed the trap enables or the modes";
    for (std::size_t n = 0; n < arguments.size(); ++n)
        EXPECT_EQ(hex(stored[n]), hex(call_modf(arguments[n]).integral)) << hex(arguments[n]);
}

}  // namespace
}  // namespace modf_test

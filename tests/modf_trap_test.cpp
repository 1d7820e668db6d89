// With the invalid-operation trap enabled, a signaling NaN argument must be
// stored through the pointer before the trap fires.
#include "modf_test_support.h"

#include <csetjmp>
#include <csignal>
#include <fenv.h>

#if defined(__powerpc__)
#include <sys/prctl.h>
#endif

namespace modf_test {
namespace {

sigjmp_buf trap_return;

extern "C" void return_from_trap(int) { siglongjmp(trap_return, 1); }

#if defined(__powerpc__)
// Sets the invalid-operation enable bit of the FPSCR directly: glibc's
// feenableexcept reads the FPSCR with mffsl, which processors before
// ISA 3.0 run as mffs but qemu-ppc rejects as an illegal instruction. The
// kernel delivers the trap only in a floating-point exception mode.
bool enable_invalid_trap()
{
    prctl(PR_SET_FPEXC, PR_FP_EXC_PRECISE, 0, 0, 0);  // qemu-ppc traps without it and refuses it
    __asm__ volatile("mtfsb1 24" ::: "memory");
    return true;
}
void disable_traps()
{
    __asm__ volatile("mtfsb0 24" ::: "memory");
    prctl(PR_SET_FPEXC, PR_FP_EXC_DISABLED, 0, 0, 0);
}
#else
bool enable_invalid_trap() { return feenableexcept(FE_INVALID) != -1; }
void disable_traps() { fedisableexcept(FE_ALL_EXCEPT); }
#endif

// Runs operation with the invalid trap enabled; true if the trap fired.
template <typename Operation>
bool traps_invalid(Operation operation)
{
    struct sigaction action {};
    struct sigaction previous {};
    action.sa_handler = return_from_trap;
    sigemptyset(&action.sa_mask);
    sigaction(SIGFPE, &action, &previous);

    volatile bool trapped = false;
    std::feclearexcept(FE_ALL_EXCEPT);
    if (sigsetjmp(trap_return, 1) == 0) {
        if (enable_invalid_trap()) operation();
    } else {
        trapped = true;
    }
    disable_traps();
    std::feclearexcept(FE_ALL_EXCEPT);
    sigaction(SIGFPE, &previous, nullptr);
    return trapped;
}

constexpr std::uint64_t signaling_nan = 0x7ff4000000000001;
constexpr std::uint64_t untouched = 0x4045000000000000;  // 42.0

// Lives in memory that the trap handler's jump cannot roll back.
double integral_part;

TEST(modf_trap, argument_is_stored_before_the_invalid_trap_fires)
{
    volatile double zero = 0.0;
    volatile double quotient = 1.0;
    if (!traps_invalid([&] { quotient = zero / zero; })) {
        GTEST_SKIP() << "this platform does not deliver floating-point traps to the program";
    }

    integral_part = from_bits(untouched);
    const bool trapped = traps_invalid([] { modf_under_test(from_bits(signaling_nan), &integral_part); });

    EXPECT_TRUE(trapped) << "modf did not raise invalid for a signaling NaN";
    EXPECT_EQ(hex(bits(integral_part)), hex(signaling_nan));
}

}  // namespace
}  // namespace modf_test

// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// modf writes the eight bytes of *iptr and nothing beside them: with *iptr
// the last eight bytes before a page that cannot be touched, a write or read
// past it ends the test with a fault, and a canary just before it stays.
#include "modf_test_support.h"

#include <sys/mman.h>
#include <unistd.h>

namespace modf_test {
namespace {

class guarded_slot {
public:
    guarded_slot()
    {
        const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        void *mapping = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping == MAP_FAILED) return;
        base_ = static_cast<unsigned char *>(mapping);
        size_ = 2 * page;
        if (mprotect(base_ + page, page, PROT_NONE) != 0) return;
        slot_ = reinterpret_cast<double *>(base_ + page - sizeof(double));
    }
    ~guarded_slot()
    {
        if (base_) munmap(base_, size_);
    }
    guarded_slot(const guarded_slot &) = delete;
    guarded_slot &operator=(const guarded_slot &) = delete;

    double *slot() const { return slot_; }
    std::uint64_t &canary() const { return *reinterpret_cast<std::uint64_t *>(slot_ - 1); }

private:
    unsigned char *base_ = nullptr;
    std::size_t size_ = 0;
    double *slot_ = nullptr;
};

TEST(modf_neighbour_memory, only_the_eight_bytes_of_iptr_are_touched)
{
    const guarded_slot guarded;
    ASSERT_NE(guarded.slot(), nullptr) << "no guard page";
    std::vector<std::uint64_t> arguments = arguments_that_raise_nothing();
    for (const std::uint64_t nan : signaling_nan_arguments()) arguments.push_back(nan);
    constexpr std::uint64_t canary = 0x5a5a5a5a5a5a5a5a;
    for (const routine &r : all_routines) {
        for (const std::uint64_t argument : arguments) {
            guarded.canary() = canary;
            (void)call_with_pattern(r.function, argument, guarded.slot());
            std::uint64_t stored;
            std::memcpy(&stored, guarded.slot(), sizeof stored);
            EXPECT_EQ(hex(guarded.canary()), hex(canary)) << r.name << " wrote before *iptr for " << hex(argument);
            EXPECT_EQ(hex(stored), hex(call(r.function, argument).integral)) << r.name << ", " << hex(argument);
        }
    }
    std::feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace
}  // namespace modf_test

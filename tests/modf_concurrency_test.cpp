// Any number of threads may call modf at once: threads in different rounding
// modes (and flush-to-zero modes, where the processor has one) split one
// shared read-only table at the same time, and every result must be the one
// that a single thread gets.
#include "modf_test_support.h"

#include <atomic>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace modf_test {
namespace {

struct table_entry {
    std::uint64_t argument;
    split expected;
};

std::vector<table_entry> shared_table()
{
    std::vector<std::uint64_t> arguments = {
        0x0000000000000000, 0x8000000000000001, 0x3fe0000000000000, 0xc00e000000000000, 0x4008000000000000,
        0x4330000000000001, 0xfff0000000000000, 0x7ff8000000000000, 0x7ff0000000000001, 0xfff4000000000000,
    };
    std::mt19937_64 generator(0x74687264);
    while (arguments.size() < 4096) arguments.push_back(generator());
    std::vector<table_entry> table;
    for (const std::uint64_t argument : arguments) table.push_back({argument, call_modf(argument)});
    return table;
}

TEST(modf_concurrency, threads_in_different_modes_get_the_same_results)
{
    const std::vector<table_entry> table = shared_table();
    std::atomic<int> waiting{0};
    std::vector<std::thread> threads;
    std::vector<std::size_t> wrong;
    std::vector<int> flags;
    const int flush_modes = has_flush_to_zero ? 2 : 1;
    const int count = static_cast<int>(all_rounding_modes.size()) * flush_modes;
    wrong.resize(static_cast<std::size_t>(count));
    flags.resize(static_cast<std::size_t>(count));

    for (int t = 0; t < count; ++t) {
        threads.emplace_back([&, t] {
            const auto slot = static_cast<std::size_t>(t);
            std::fesetround(all_rounding_modes[slot % all_rounding_modes.size()].mode);
            const bool flushing = t >= static_cast<int>(all_rounding_modes.size());
            set_flush_to_zero(flushing);
            std::feclearexcept(FE_ALL_EXCEPT);
            // Start together, so that the calls overlap.
            ++waiting;
            while (waiting.load() < count) std::this_thread::yield();
            for (int pass = 0; pass < 20; ++pass) {
                for (const table_entry &e : table) {
                    if (call_modf(e.argument) != e.expected) ++wrong[slot];
                }
            }
            flags[slot] = std::fetestexcept(FE_ALL_EXCEPT);
            set_flush_to_zero(false);
        });
    }
    for (std::thread &thread : threads) thread.join();

    for (int t = 0; t < count; ++t) {
        const auto slot = static_cast<std::size_t>(t);
        SCOPED_TRACE(std::string(all_rounding_modes[slot % all_rounding_modes.size()].name) +
                     (t >= static_cast<int>(all_rounding_modes.size()) ? ", flush-to-zero" : ""));
        EXPECT_EQ(wrong[slot], 0u);
        EXPECT_EQ(flag_names(flags[slot]), "invalid") << "the table holds signaling NaNs and nothing inexact";
    }
}

}  // namespace
}  // namespace modf_test

// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// Any number of threads may call modf at once, and a signal handler may call
// it in the middle of another call: modf keeps no state of its own. Each
// thread splits its own arguments in its own rounding mode (and flush-to-zero
// mode, where the processor has one), a timer signal interrupts the threads
// thousands of times to split yet other arguments, and every result must be
// the one a single thread gets. Shared state of any kind then shows, even on
// one CPU, since no two callers ever split the same argument at once.
#include "modf_test_support.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sys/time.h>

namespace modf_test {
namespace {

struct stream {
    int mode;
    bool flushing;
    std::vector<std::uint64_t> arguments;
    std::vector<split> expected;  // computed before any other caller runs
};

// Arguments of every class: random patterns, with half of them in the range
// where both parts are set, and the special values among them.
stream make_stream(std::uint64_t seed, int mode, bool flushing)
{
    stream s{mode, flushing, {0x8000000000000000, native_pattern(0x7ff4000000000001), 0xfff0000000000000, 0x0000000000000001}, {}};
    std::mt19937_64 generator(seed);
    while (s.arguments.size() < 2048) {
        const std::uint64_t random = generator();
        const std::uint64_t exponent = 1013 + random % 64;  // 2^-10 to 2^53
        s.arguments.push_back(s.arguments.size() % 2 ? random : (random & 0x800fffffffffffff) | exponent << 52);
    }
    const scoped_rounding rounding(mode);
    set_flush_to_zero(flushing);
    for (const std::uint64_t argument : s.arguments) s.expected.push_back(call_modf(argument));
    set_flush_to_zero(false);
    return s;
}

// What the signal handler splits, and what it found; only lock-free atomics
// and the stream's read-only vectors are touched inside the handler.
const stream *handler_stream;
std::atomic<unsigned> handler_calls{0};
std::atomic<unsigned> handler_wrong{0};

void split_in_handler(int)
{
    const unsigned n = handler_calls.fetch_add(1) % handler_stream->arguments.size();
    if (call_modf(handler_stream->arguments[n]) != handler_stream->expected[n]) handler_wrong.fetch_add(1);
}

void set_interval_timer(long microseconds)
{
    const auto period = static_cast<suseconds_t>(microseconds);
    const itimerval interval{{0, period}, {0, period}};
    ASSERT_EQ(setitimer(ITIMER_REAL, &interval, nullptr), 0);
}

// Whether code interrupted by a signal handler that computes with
// floating-point registers of its own still computes right: qemu-m68k does
// not keep the interrupted registers, so there any code goes wrong, modf or
// not. Found out with arithmetic of the test's own, interrupted 1000 times.
std::atomic<unsigned> probe_interruptions{0};
void compute_in_handler(int)
{
    volatile double a = 1.0, b = 3.0;
    volatile double result = a / b * b - a + 7.5;
    (void)result;
    probe_interruptions.fetch_add(1);
}

double subtract(double a, double b) { return a - b; }

bool signal_handlers_keep_floating_point_registers()
{
    struct sigaction action {}, previous{};
    action.sa_handler = compute_in_handler;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, &previous);
    probe_interruptions = 0;
    set_interval_timer(100);
    // Called as modf is, so that its result is where modf's is when a signal comes.
    double (*volatile opaque_subtract)(double, double) = subtract;
    unsigned long wrong = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (probe_interruptions.load() < 1000 && std::chrono::steady_clock::now() < deadline) {
        for (int n = 0; n < 10000; ++n)  // mostly arithmetic, so that most signals interrupt it
            if (pattern_of(opaque_subtract(3.75, 1.25)) != pattern_of(2.5)) ++wrong;
    }
    set_interval_timer(0);
    sigaction(SIGALRM, &previous, nullptr);
    return wrong == 0;
}

TEST(modf_concurrency, threads_and_signal_handlers_on_their_own_arguments_get_single_threaded_results)
{
    // The signal handler's counters must be lock-free to be safe there; on
    // some processors (ARMv5) they are by the kernel's help, known at run time.
    if constexpr (!std::atomic<unsigned>::is_always_lock_free) {
        ASSERT_TRUE(handler_calls.is_lock_free());
    }
    const char *gap;
    std::vector<stream> streams;
    for (const bool flushing : {false, true}) {
        if (flushing && !HAS_FLUSH_TO_ZERO) continue;
        for (const rounding_mode &m : rounding_modes) {
            if (rounding_mode_takes_effect(m.mode))
                streams.push_back(make_stream(0x74687264 + streams.size(), m.mode, flushing));
            else if (!flushing)
                NOTE_WHERE_DECLARED("rounding-modes", std::string("rounding ") + m.name + ": not taken here");
        }
    }
    const stream handler_arguments = make_stream(0x7369676e, FE_TONEAREST, false);
    handler_stream = &handler_arguments;
    handler_calls = 0;
    handler_wrong = 0;
    const bool with_handler = signal_handlers_keep_floating_point_registers();
    if (!with_handler)
        NOTE_WHERE_DECLARED("signal-handler",
                            "signal handler: this processor or emulator does not keep the floating-point registers "
                            "of code that a signal handler interrupts; the threads run alone");

    struct sigaction action {}, previous{};
    action.sa_handler = split_in_handler;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    if (with_handler) {
        ASSERT_EQ(sigaction(SIGALRM, &action, &previous), 0);
    }

    std::atomic<bool> stop{false};
    std::atomic<std::size_t> started{0};
    std::vector<std::size_t> wrong(streams.size()), passes(streams.size());
    std::vector<int> flags(streams.size());
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < streams.size(); ++t) {
        threads.emplace_back([&, t] {
            const stream &s = streams[t];
            std::fesetround(s.mode);
            set_flush_to_zero(s.flushing);
            std::feclearexcept(FE_ALL_EXCEPT);
            ++started;
            while (!stop.load(std::memory_order_relaxed)) {
                for (std::size_t n = 0; n < s.arguments.size(); ++n)
                    if (call_modf(s.arguments[n]) != s.expected[n]) ++wrong[t];
                ++passes[t];
            }
            flags[t] = std::fetestexcept(FE_ALL_EXCEPT);
            set_flush_to_zero(false);
            std::fesetround(FE_TONEAREST);
        });
    }
    while (started.load() < streams.size()) std::this_thread::yield();

    // The timer's signals go to the threads, in the middle of their calls:
    // this one waits with the signal blocked. Long enough for thousands of
    // interruptions and many preemptions, on one CPU and under an emulator
    // too, but bounded.
    sigset_t alarm;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    pthread_sigmask(SIG_BLOCK, &alarm, nullptr);
    if (with_handler) set_interval_timer(100);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(with_handler ? 20 : 2);
    while ((!with_handler || handler_calls.load() < 4000) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    set_interval_timer(0);
    stop = true;
    for (std::thread &thread : threads) thread.join();
    pthread_sigmask(SIG_UNBLOCK, &alarm, nullptr);
    if (with_handler) sigaction(SIGALRM, &previous, nullptr);

    if (with_handler) {
        EXPECT_GE(handler_calls.load(), 4000u) << "too few interruptions to show shared state";
    }
    EXPECT_EQ(handler_wrong.load(), 0u) << "of " << handler_calls.load() << " calls in a signal handler";
    for (std::size_t t = 0; t < streams.size(); ++t) {
        SCOPED_TRACE("thread " + std::to_string(t) + (streams[t].flushing ? ", flush-to-zero" : ""));
        EXPECT_GE(passes[t], 1u);
        EXPECT_EQ(wrong[t], 0u) << "of " << passes[t] * streams[t].arguments.size() << " calls";
        if (!why_raised_flags_cannot_be_checked(true, &gap)) {
            EXPECT_EQ(flag_names(flags[t]), flag_names(flags_raised_for(native_pattern(0x7ff4000000000001))))
                << "the arguments hold signaling NaNs and nothing inexact";
        }
    }
    if (const char *why = why_raised_flags_cannot_be_checked(true, &gap)) NOTE_WHERE_DECLARED(gap, std::string("flags: ") + why);
}

}  // namespace
}  // namespace modf_test

// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// Time per call of this library's modf beside the host C library's and beside
// a floor that only stores its argument and returns it, on classes of
// inputs, each twice: with the same values in every pass (repeated), which a
// branch predictor can learn, and with new values before every pass
// (fresh), drawn outside the timed stretch, as a program's data would come.
// Prints, after Google Benchmark's own output, the median ns per call of
// each routine and the ratios ours/host, whole and beyond the floor.
#include "input_classes.h"

#include <compat_modf.h>

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

extern "C" double call_floor(double value, double *iptr);

namespace {

using namespace modf_bench;
using modf_function = double (*)(double, double *);

// One class's inputs and the arrays for both results, in one block that all
// routines share, so that every routine sees the same addresses and the same
// cache and store-to-load aliasing behaviour.
struct class_data {
    class_data(const input_class &c, bool fresh) : kind(c), fresh(fresh), block(3 * values_per_class + 2 * stagger)
    {
        const std::vector<double> drawn = draw_values(c);
        std::copy(drawn.begin(), drawn.end(), values());
    }
    double *values() { return block.data(); }
    double *fractional() { return block.data() + values_per_class + stagger; }
    double *integral() { return block.data() + 2 * (values_per_class + stagger); }

    // New values of the class, for the next pass of every routine.
    void draw_anew()
    {
        for (std::size_t i = 0; i < values_per_class; ++i) values()[i] = kind.draw(random);
    }

    static constexpr std::size_t stagger = 40;  // keeps the arrays off each other's 4 KiB alias
    const input_class &kind;
    bool fresh;
    std::mt19937_64 random{0x6672657368};
    std::vector<double> block;
};

using clock_type = std::chrono::steady_clock;

struct routines {
    modf_function ours, host, floor;
};

double seconds_of_one_pass(modf_function function, class_data *data)
{
    const double *values = data->values();
    double *fractional = data->fractional();
    double *integral = data->integral();
    benchmark::DoNotOptimize(function);  // every routine is called the same way: through a pointer
    const auto start = clock_type::now();
    for (std::size_t i = 0; i < values_per_class; ++i) fractional[i] = function(values[i], &integral[i]);
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

// Each iteration times one pass of each routine, back to back and in turn
// first, so that all three run in the same state of the machine: on the
// virtual machine this was measured on, the same loop, the floor's included,
// takes about 6 cycles per call in one process and 9 in another, or changes
// between the two over time, at the same clock rate. A ratio of figures taken
// in different states would measure the machine, not modf. With fresh
// inputs, each iteration first draws the values that all three then split.
void split_with_all_three(benchmark::State &state, routines r, class_data *data)
{
    const modf_function order[] = {r.ours, r.host, r.floor};
    double seconds[3] = {};
    std::size_t turn = 0;
    for (auto _ : state) {
        if (data->fresh) data->draw_anew();
        double iteration = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            const std::size_t n = (turn + k) % 3;
            const double pass = seconds_of_one_pass(order[n], data);
            seconds[n] += pass;
            iteration += pass;
        }
        ++turn;
        state.SetIterationTime(iteration);
    }
    const double calls = static_cast<double>(state.iterations() * values_per_class);
    state.counters["ours_ns"] = seconds[0] / calls * 1e9;
    state.counters["host_ns"] = seconds[1] / calls * 1e9;
    state.counters["floor_ns"] = seconds[2] / calls * 1e9;
    state.counters["ours_per_host"] = seconds[0] / seconds[1];
    state.counters["beyond_floor"] = (seconds[0] - seconds[2]) / (seconds[1] - seconds[2]);
}

// Google Benchmark's console output, then a table of the medians (of the
// single runs when there are no repetitions).
class ratio_reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (!median && !single) continue;
            for (const char *counter : {"ours_ns", "host_ns", "floor_ns", "ours_per_host", "beyond_floor"}) {
                const auto found = run.counters.find(counter);
                if (found != run.counters.end()) medians_[run.run_name.function_name][counter] = found->second.value;
            }
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-33s %8s %8s %8s %10s %12s\n", "class, inputs (ns per call)", "ours", "host", "floor",
                    "ours/host", "beyond floor");
        for (const input_class &c : input_classes) {
            for (const char *inputs : {"/repeated", "/fresh"}) {
                const auto found = medians_.find(std::string(c.name) + inputs);
                if (found == medians_.end()) continue;
                const auto &row = found->second;
                std::printf("%-33s %8.3f %8.3f %8.3f %10.3f %12.3f\n", found->first.c_str(), row.at("ours_ns"),
                            row.at("host_ns"), row.at("floor_ns"), row.at("ours_per_host"), row.at("beyond_floor"));
            }
        }
        std::printf("(medians over repetitions of ns per call and of each repetition's ratios; beyond floor:\n"
                    " (ours - floor) / (host - floor))\n");
    }

private:
    std::map<std::string, std::map<std::string, double>> medians_;
};

}  // namespace

int main(int argc, char **argv)
{
    void *host_math = dlopen("libm.so.6", RTLD_NOW | RTLD_LOCAL);
    const auto host_modf = host_math ? reinterpret_cast<modf_function>(dlsym(host_math, "modf")) : nullptr;
    if (!host_modf) {
        std::fprintf(stderr, "%s: cannot find the host C library's modf: %s\n", argv[0], dlerror());
        return 1;
    }

    const routines all{&modf, host_modf, &call_floor};
    std::vector<class_data> data;
    data.reserve(2 * std::size(input_classes));
    for (const input_class &c : input_classes) {
        for (const bool fresh : {false, true}) {
            data.emplace_back(c, fresh);
            const std::string name = std::string(c.name) + (fresh ? "/fresh" : "/repeated");
            benchmark::RegisterBenchmark(name.c_str(), split_with_all_three, all, &data.back())->UseManualTime();
        }
    }

    // Defaults, which flags on the command line override: medians of
    // repetitions run in random interleaved order.
    std::vector<char *> arguments(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=101";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    char min_time[] = "--benchmark_min_time=0.002";
    arguments.insert(arguments.begin() + 1, {repetitions, interleaving, aggregates, min_time});
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());

    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    dlclose(host_math);
    return 0;
}
